// tamro-wad NAME [OUT]: a texture file for the level's map.
#include "driver/run.h"

int main(int argc, char** argv) { return tamro::wadMain(argc, argv); }
