#include "conversion/pageReader.h"

namespace quenvar {

PageReader::PageReader(PageFile& page, EncodingDetector& detector, std::size_t pieceSize)
    : page_(page), detector_(detector), buffer_(pieceSize) {}

Result<std::string_view> PageReader::next() {
    const Result<std::size_t> count = page_.read(buffer_);
    if (!count) return count.failure();
    const std::string_view piece(buffer_.data(), *count);
    // The detector has seen the page up to here, from its first byte.
    const std::uint64_t seen = detector_.fedSize();
    if (offset_ + *count > seen) {
        detector_.feed(piece.substr(static_cast<std::size_t>(seen - offset_)));
    }
    offset_ += *count;
    return piece;
}

Result<bool> PageReader::readHead() {
    while (detector_.fedSize() < buffer_.size()) {
        const Result<std::string_view> piece = next();
        if (!piece) return piece.failure();
        if (piece->empty()) return true;
    }
    return false;
}

}  // namespace quenvar
