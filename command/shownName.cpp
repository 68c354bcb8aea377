#include "command/shownName.h"

#include <array>

namespace quenvar {
namespace {

// The escapes a C string knows, for the controls that have one.
constexpr std::array<std::pair<char, char>, 7> namedEscapes = {{
    {'\a', 'a'},
    {'\b', 'b'},
    {'\t', 't'},
    {'\n', 'n'},
    {'\v', 'v'},
    {'\f', 'f'},
    {'\r', 'r'},
}};

void appendOctal(std::string& text, unsigned char byte) {
    text += '\\';
    text += static_cast<char>('0' + (byte >> 6));
    text += static_cast<char>('0' + ((byte >> 3) & 7));
    text += static_cast<char>('0' + (byte & 7));
}

}  // namespace

std::string shownOnTerminal(std::string_view path) {
    std::string shown;
    shown.reserve(path.size());
    for (std::size_t at = 0; at < path.size(); ++at) {
        const auto byte = static_cast<unsigned char>(path[at]);
        // U+0080 to U+009F, in UTF-8: controls too, U+009B starting a command on many terminals.
        const bool c1Control = byte == 0xc2 && at + 1 < path.size() &&
                               static_cast<unsigned char>(path[at + 1]) >= 0x80 &&
                               static_cast<unsigned char>(path[at + 1]) <= 0x9f;
        if (c1Control) {
            appendOctal(shown, byte);
            appendOctal(shown, static_cast<unsigned char>(path[++at]));
            continue;
        }
        if (byte == '\\') {
            shown += "\\\\";
            continue;
        }
        if (byte >= 0x20 && byte != 0x7f) {
            shown += path[at];
            continue;
        }
        bool named = false;
        for (const auto& [control, letter] : namedEscapes) {
            if (path[at] != control) continue;
            shown += '\\';
            shown += letter;
            named = true;
        }
        if (!named) appendOctal(shown, byte);
    }
    return shown;
}

}  // namespace quenvar
