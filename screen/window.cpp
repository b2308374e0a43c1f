#include "screen/window.h"
