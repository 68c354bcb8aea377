#pragma once

namespace quenvar {

// Which characters a conversion turns into references and back: the window's fourteen letters,
// every letter and sign of French, or every character outside ASCII.
enum class CharacterSet { fourteen, french, all };

// What the command asks of its conversions; the window asks for the default.
struct CharacterChoice {
    CharacterSet set = CharacterSet::fourteen;
    // References are written as decimal numbers (&#233;) rather than names, and with the fourteen
    // letters such numbers are read too (the other sets always read them).
    bool numeric = false;

    bool operator==(const CharacterChoice&) const = default;
};

}  // namespace quenvar
