#include "menu/parser.h"
