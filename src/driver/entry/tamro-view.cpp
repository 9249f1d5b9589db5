// tamro-view NAME [OUT] or FOLDER: the level drawn, or a page for a folder.
#include "driver/run.h"

int main(int argc, char** argv) { return tamro::viewMain(argc, argv); }
