#include "screen/message.h"
