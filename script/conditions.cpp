#include "script/conditions.h"
