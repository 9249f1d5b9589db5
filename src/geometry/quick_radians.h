// The radian value of an angle as the turn takes it, real6ToExtended of
// degToRad, made in one piece of integer code for the product's turns
// (quick_rotation.cpp). Why it is the same value: quick_radians.cpp.
#pragma once

#include "numeric/extended.h"
#include "numeric/real6.h"

namespace tamro {

// real6ToExtended(degToRad(angle)), bit for bit, for every angle.
Extended quickRadians(const Real6& angle);

}  // namespace tamro
