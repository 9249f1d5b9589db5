// Which platform the calls go to: the system's own, or a test's double.
#include "base/platform_io.h"

namespace tamro::platform {

namespace {

Platform* active = nullptr;

}  // namespace

Platform& current() { return active != nullptr ? *active : systemPlatform(); }

UsePlatform::UsePlatform(Platform& stand) : previous_(active) { active = &stand; }
UsePlatform::~UsePlatform() { active = previous_; }

}  // namespace tamro::platform
