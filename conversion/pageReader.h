#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "conversion/pageSurvey.h"
#include "platform/fileAccess.h"

namespace quenvar {

// Reads a page piece by piece, as often as the job needs, and shows the survey each byte the first
// time it is read, so that what the page is, is found from every byte of it.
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
    }

  private:
    // Shows the survey the bytes of `piece` it has not seen, and moves past the piece.
    void see(std::string_view piece);

    PageFile& page_;
    PageSurvey& survey_;
    std::vector<char> buffer_;
    std::uint64_t offset_ = 0;              // of the next byte to read
    std::optional<std::string_view> head_;  // read by readHead(), and not yet given
};

}  // namespace quenvar
