#include "vars/variables.h"
