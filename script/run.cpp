#include "script/run.h"
