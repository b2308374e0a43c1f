#include "vars/expand.h"
