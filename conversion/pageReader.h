#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "conversion/pageSurvey.h"
#include "platform/fileAccess.h"

namespace quenvar {

// Reads a page piece by piece, as often as the job needs, and shows the survey each byte the first
// time it is read, so that what the page is, is found from every byte of it. Each piece is whole
// unless the page ends in it, and the survey is told which piece is the page's last.
class PageReader {
  public:
    // `survey` has seen nothing yet.
    PageReader(PageFile& page, PageSurvey& survey, std::size_t pieceSize);

    // The next piece of the page; empty at its end.
    Result<std::string_view> next();
    // Reads the first piece, or all of a page that is shorter, before anything else is read;
    // whether the page ended there. The next call of next() gives that piece.
    Result<bool> readHead();
    // Follows the page, which reads from its first byte again.
    void restart() {
        offset_ = 0;
        head_.reset();
        ended_ = false;
    }

  private:
    // Reads a piece, whole unless the page ends in it.
    Result<std::string_view> fill();
    // Shows the survey the bytes of `piece` it has not seen, and moves past the piece.
    void see(std::string_view piece);

    PageFile& page_;
    PageSurvey& survey_;
    // Left as it is allocated: every read writes what it gives.
    std::unique_ptr<char[]> buffer_;
    std::size_t bufferSize_;
    std::uint64_t offset_ = 0;              // of the next byte to read
    std::optional<std::string_view> head_;  // read by readHead(), and not yet given
    bool ended_ = false;                    // a read found the page's end
};

}  // namespace quenvar
