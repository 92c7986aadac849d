#pragma once
// The string resources the domain texts are looked up by: the generated constants, so that a key that does
// not exist fails to compile.

#include "core/resources/Res.h"

namespace tallyvane::models {
namespace keys = resources::Res::string;
}
