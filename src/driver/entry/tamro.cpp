// tamro NAME [OUT]: converts NAME.k_b and NAME.k_e into a text map file.
#include "driver/run.h"

int main(int argc, char** argv) { return tamro::tamroMain(argc, argv); }
