// <windows.h> with the two macros that keep it from defining min, max and
// the rarely used parts of the API; for the base layer's Windows branches.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
