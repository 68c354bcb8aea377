#pragma once

#include <optional>
#include <string_view>

#include "core/failure.h"

namespace quenvar {

// The name by which the page's script knows each reason a page fails for: the reason's own name.
std::string_view reasonKey(FailureReason reason);
// The reason of a name; none for a name that no reason has.
std::optional<FailureReason> reasonOfKey(std::string_view key);

}  // namespace quenvar
