#pragma once

#include <string>

#include "core/failure.h"

namespace quenvar {

// Why a page could not be converted, in plain words for the user.
std::string reasonText(const Failure& failure);

}  // namespace quenvar
