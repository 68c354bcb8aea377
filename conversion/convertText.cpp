#include "conversion/convertText.h"

#include <cstring>
#include <utility>

#include "conversion/letterMatching.h"

namespace quenvar {
namespace {

using namespace matching;

// References are longer than their letters. The new length is counted first, so that a text
// without letters is handed back untouched and any other is built in a single allocation.
std::string lettersToReferences(std::string text, TextEncoding encoding) {
    const char* const begin = std::as_const(text).data();
    const char* const end = begin + text.size();
    std::size_t growth = 0;
    forEachLetter(begin, end, encoding, [&](const char*, Letter letter) {
        growth += referenceOf(letter.row).size - letter.length;
    });
    if (growth == 0) return text;

    std::string converted;
    converted.reserve(text.size() + growth);
    const char* copied = begin;
    forEachLetter(begin, end, encoding, [&](const char* at, Letter letter) {
        converted.append(copied, static_cast<std::size_t>(at - copied));
        converted += referenceOf(letter.row).view();
        copied = at + letter.length;
    });
    converted.append(copied, static_cast<std::size_t>(end - copied));
    return converted;
}

// Letters are shorter than their references, so the text is rewritten where it stands: what is
// written never overtakes what is still to be read.
std::string referencesToLetters(std::string text, TextEncoding encoding) {
    char* const begin = text.data();
    const char* const end = begin + text.size();
    char* written = begin;
    const char* copied = begin;
    forEachReference(begin, end, [&](const char* at, int row) {
        std::memmove(written, copied, static_cast<std::size_t>(at - copied));
        written = putLetter(written + (at - copied), row, encoding);
        copied = at + referenceOf(row).size;
    });
    if (written != copied) {
        std::memmove(written, copied, static_cast<std::size_t>(end - copied));
        text.resize(static_cast<std::size_t>(written - begin + (end - copied)));
    }
    return text;
}

}  // namespace

std::string convertText(std::string text, Mode mode, TextEncoding encoding) {
    return mode == toReferences ? lettersToReferences(std::move(text), encoding)
                                : referencesToLetters(std::move(text), encoding);
}

}  // namespace quenvar
