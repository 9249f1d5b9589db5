// tamro-check NAME: what in a level a compiler or editor refuses.
#include "driver/run.h"

int main(int argc, char** argv) { return tamro::checkMain(argc, argv); }
