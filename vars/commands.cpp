#include "vars/commands.h"
