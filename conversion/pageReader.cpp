#include "conversion/pageReader.h"

#include <span>

namespace quenvar {

PageReader::PageReader(PageFile& page, PageSurvey& survey, std::size_t pieceSize)
    : page_(page), survey_(survey), buffer_(pieceSize) {}

Result<std::string_view> PageReader::next() {
    if (head_) {
        const std::string_view head = *head_;
        head_.reset();
        return head;
    }
    const Result<std::size_t> count = page_.read(buffer_);
    if (!count) return count.failure();
    const std::string_view piece(buffer_.data(), *count);
    see(piece);
    return piece;
}

Result<bool> PageReader::readHead() {
    // A read may give fewer bytes than asked for: the piece is filled, unless the page ends.
    std::size_t filled = 0;
    bool ended = false;
    while (filled < buffer_.size()) {
        const Result<std::size_t> count = page_.read(std::span(buffer_).subspan(filled));
        if (!count) return count.failure();
        if (*count == 0) {
            ended = true;
            break;
        }
        filled += *count;
    }
    head_ = std::string_view(buffer_.data(), filled);
    see(*head_);
    return ended;
}

void PageReader::see(std::string_view piece) {
    // The survey has seen the page up to here, from its first byte.
    const std::uint64_t seen = survey_.seenSize();
    if (offset_ + piece.size() > seen) {
        survey_.see(piece.substr(static_cast<std::size_t>(seen - offset_)));
    }
    offset_ += piece.size();
}

}  // namespace quenvar
