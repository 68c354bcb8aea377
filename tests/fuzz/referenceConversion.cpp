#include "referenceConversion.h"

#include "conversion/letterTable.h"

namespace quenvar::testing {
namespace {

// The bytes of a table letter: one byte in Windows-1252, two in UTF-8.
std::string encoded(char32_t letter, TextEncoding encoding) {
    if (encoding == TextEncoding::windows1252) return std::string(1, static_cast<char>(letter));
    return {static_cast<char>(0xC0 | (letter >> 6)), static_cast<char>(0x80 | (letter & 0x3F))};
}

}  // namespace

std::string referenceConversion(std::string text, Mode mode, TextEncoding encoding) {
    for (std::size_t row = 0; row < letterCount; ++row) {
        const std::string letter = encoded(accents[row], encoding);
        const std::string reference = "&" + std::string(entities[row]) + ";";
        const std::string& search = mode == toReferences ? letter : reference;
        const std::string& replacement = mode == toReferences ? reference : letter;
        for (std::size_t p = text.find(search); p != std::string::npos; p = text.find(search)) {
            text = text.substr(0, p) + replacement + text.substr(p + search.size());
        }
    }
    return text;
}

}  // namespace quenvar::testing
