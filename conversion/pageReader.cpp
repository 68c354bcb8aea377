#include "conversion/pageReader.h"

namespace quenvar {

PageReader::PageReader(PageFile& page, EncodingDetector& detector, std::size_t pieceSize)
    : page_(page),
      detector_(detector),
      buffer_(std::make_unique_for_overwrite<char[]>(pieceSize)),
      bufferSize_(pieceSize) {}

Result<std::string_view> PageReader::next() {
    if (head_) {
        const std::string_view head = *head_;
        head_.reset();
        return head;
    }
    const Result<std::size_t> count = page_.read({buffer_.get(), bufferSize_});
    if (!count) return count.failure();
    const std::string_view piece(buffer_.get(), *count);
    see(piece);
    return piece;
}

Result<bool> PageReader::readHead() {
    // A read may give fewer bytes than asked for: the piece is filled, unless the page ends.
    std::size_t filled = 0;
    bool ended = false;
    while (filled < bufferSize_) {
        const Result<std::size_t> count =
            page_.read({buffer_.get() + filled, bufferSize_ - filled});
        if (!count) return count.failure();
        if (*count == 0) {
            ended = true;
            break;
        }
        filled += *count;
    }
    head_ = std::string_view(buffer_.get(), filled);
    see(*head_);
    return ended;
}

void PageReader::see(std::string_view piece) {
    // The detector has seen the page up to here, from its first byte.
    const std::uint64_t seen = detector_.fedSize();
    if (offset_ + piece.size() > seen) {
        detector_.feed(piece.substr(static_cast<std::size_t>(seen - offset_)));
    }
    offset_ += piece.size();
}

}  // namespace quenvar
