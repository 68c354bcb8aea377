// Checks the conversion against its slow reference on arbitrary texts, in both directions and
// both encodings; and the conversion in pieces against the whole-text one, with the pieces cut
// where the input says, down to one byte.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "conversion/convertText.h"
#include "conversion/pieceConverter.h"
#include "referenceConversion.h"

namespace {

void fail(const char* what, quenvar::Mode mode, quenvar::TextEncoding encoding) {
    std::fprintf(stderr, "%s: mode %d, %s\n", what, mode,
                 encoding == quenvar::TextEncoding::utf8 ? "UTF-8" : "Windows-1252");
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quenvar;
    FuzzedDataProvider input(data, size);
    // The first bytes choose where the text is cut; the rest is the text.
    std::vector<std::size_t> pieceSizes(input.ConsumeIntegralInRange<std::size_t>(1, 8));
    for (std::size_t& pieceSize : pieceSizes) {
        pieceSize = input.ConsumeIntegralInRange<std::size_t>(1, 16);
    }
    const std::string text = input.ConsumeRemainingBytesAsString();

    for (const TextEncoding encoding : {TextEncoding::windows1252, TextEncoding::utf8}) {
        for (const Mode mode : {toReferences, toLetters}) {
            const std::string whole = convertText(text, mode, encoding);
            if (whole != testing::referenceConversion(text, mode, encoding)) {
                fail("conversion differs from the reference", mode, encoding);
            }
            PieceConverter converter(mode, encoding);
            std::string inPieces, scratch;
            for (std::size_t at = 0, cut = 0; at < text.size(); ++cut) {
                const std::size_t pieceSize = pieceSizes[cut % pieceSizes.size()];
                inPieces +=
                    converter.convert(std::string_view(text).substr(at, pieceSize), scratch);
                at += pieceSize;
            }
            inPieces += converter.finish();
            if (inPieces != whole)
                fail("conversion in pieces differs from the whole", mode, encoding);
        }
    }
    return 0;
}
