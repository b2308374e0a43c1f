#include "datafile/run_state.h"
