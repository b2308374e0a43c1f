#include "screen/items.h"
