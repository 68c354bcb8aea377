#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenvar {

// The first word of a command line, its program's name first, that the options cannot be read
// from as it stands: an option that does not exist ("--verbse", or "-h.html", which would read as
// -h), a flag given a value ("--check=no"), an option whose value is missing. What is wrong with
// it, in the command's words; nothing where each word is an option as written in the table, its
// value, or a path. After "--" every word is a path.
std::optional<std::string> misreadWord(const std::vector<std::string>& words);

// The option nearest to `name` in spelling, where one is near enough to be what was meant: a
// letter or two left out, added, changed or swapped ("--to-refrences", "--verbse", "-jobs").
std::optional<std::string_view> nearestOption(std::string_view name);

}  // namespace quenvar
