#include "datafile/reader.h"
