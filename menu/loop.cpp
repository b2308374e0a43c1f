#include "menu/loop.h"
