#include "script/editor.h"
