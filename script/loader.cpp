#include "script/loader.h"
