#include "menu/actions.h"
