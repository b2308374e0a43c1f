#include "screen/dump.h"
