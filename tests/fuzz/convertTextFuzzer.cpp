// Checks the conversion against its slow reference on arbitrary texts, in both directions and
// both encodings.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "conversion/convertText.h"
#include "referenceConversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quenvar;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const TextEncoding encoding : {TextEncoding::windows1252, TextEncoding::utf8}) {
        for (const Mode mode : {toReferences, toLetters}) {
            if (convertText(text, mode, encoding) !=
                testing::referenceConversion(text, mode, encoding)) {
                std::fprintf(stderr, "conversion differs from the reference: mode %d, %s\n", mode,
                             encoding == TextEncoding::utf8 ? "UTF-8" : "Windows-1252");
                std::abort();
            }
        }
    }
    return 0;
}
