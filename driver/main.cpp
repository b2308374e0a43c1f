#include "driver/driver.h"
int main(int argc, char** argv) { return run_main(int16_t(argc), argv) & 0xFF; }
