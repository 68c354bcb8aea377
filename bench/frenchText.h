#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quenvar::bench {

// How the generated characters are stored. The ascii form strips every accent, so it holds none
// of the converted letters.
enum class Form { utf8, windows1252, ascii };

// Which words fill the sentences: everyday prose, or prose where nearly every word carries one of
// the converted letters.
enum class Prose { ordinary, dense };

// An HTML page of French prose, at least `size` bytes and at most one paragraph more, whose head
// declares its encoding (the ascii form declares UTF-8, as most such pages do). The same seed
// gives the same words in every form, on every run.
std::string frenchPage(std::size_t size, Form form, Prose prose, std::uint64_t seed);

// Plain French text, paragraphs separated by blank lines; sized like frenchPage.
std::string frenchText(std::size_t size, Form form, Prose prose, std::uint64_t seed);

}  // namespace quenvar::bench
