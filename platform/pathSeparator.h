#pragma once

#include <cstddef>

namespace quenvar {

// How the platform writes paths; each binding says (its pathSeparator.cpp).

// The character that ends the folder part of a path.
extern const char pathSeparator;

// The longest path the system looks up in one call: a page is opened by its path, so one deeper
// than that cannot be converted.
extern const std::size_t longestPath;

}  // namespace quenvar
