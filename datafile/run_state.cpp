#include "datafile/run_state.h"

// Zero at program start: no path, depth 0, no dump, no nested runner until the driver sets it.
RunState run;
