#pragma once

#include <cstddef>

namespace quenvar::onLinux {

// Raises the number of files the process may hold open as far as the system allows (most start
// programs with 1,024), and says how many more it may open now, beside those it holds.
std::size_t allowAllOpenFiles();

}  // namespace quenvar::onLinux
