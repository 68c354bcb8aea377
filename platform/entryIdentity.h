#pragma once

#include <compare>
#include <cstdint>

namespace quenvar {

// One file, however many names lead to it: its device and its number there (on Windows, its
// volume's serial number and its file index).
struct EntryIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    friend auto operator<=>(const EntryIdentity&, const EntryIdentity&) = default;
};

}  // namespace quenvar
