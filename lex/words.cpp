#include "lex/words.h"
