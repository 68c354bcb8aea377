#include "conversion/pageReader.h"

namespace quenvar {

PageReader::PageReader(PageFile& page, PageSurvey& survey, std::size_t pieceSize)
    : page_(page),
      survey_(survey),
      buffer_(std::make_unique_for_overwrite<char[]>(pieceSize)),
      bufferSize_(pieceSize) {}

Result<std::string_view> PageReader::next() {
    if (head_) {
        const std::string_view head = *head_;
        head_.reset();
        return head;
    }
    if (ended_) return std::string_view();
    return fill();
}

Result<bool> PageReader::readHead() {
    const Result<std::string_view> head = fill();
    if (!head) return head.failure();
    head_ = *head;
    return ended_;
}

Result<std::string_view> PageReader::fill() {
    // A read may give fewer bytes than asked for: the piece is filled, unless the page ends.
    std::size_t filled = 0;
    while (filled < bufferSize_) {
        const Result<std::size_t> count =
            page_.read({buffer_.get() + filled, bufferSize_ - filled});
        if (!count) return count.failure();
        if (*count == 0) {
            ended_ = true;
            break;
        }
        filled += *count;
    }
    const std::string_view piece(buffer_.get(), filled);
    see(piece);
    return piece;
}

void PageReader::see(std::string_view piece) {
    // The survey has seen the page up to here, from its first byte.
    const std::uint64_t seen = survey_.seenSize();
    if (offset_ + piece.size() > seen) {
        survey_.see(piece.substr(static_cast<std::size_t>(seen - offset_)), ended_);
    }
    offset_ += piece.size();
}

}  // namespace quenvar
