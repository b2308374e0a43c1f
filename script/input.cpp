#include "script/input.h"
