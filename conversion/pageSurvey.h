#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/characterSet.h"
#include "conversion/encodingDetector.h"
#include "conversion/markup.h"
#include "conversion/mode.h"
#include "conversion/pageConverter.h"
#include "core/failure.h"
#include "core/textEncoding.h"

namespace quenvar {

// What a page is, once all its bytes are seen: its encoding, and whether converting it changes it.
struct PageVerdict {
    TextEncoding encoding;
    bool changes;

    bool operator==(const PageVerdict&) const = default;
};

// Looks at a page's bytes, fed in pieces of any size and from no file, to find what its conversion
// needs: its markup (XML by its name, .xhtml, .xht or .xml, or by its XML declaration), its
// encoding (EncodingDetector), whether it is refused, and whether converting it changes it. The
// page is then converted by the PageConverter that converterFor() makes, from its first byte.
//
// Which encoding the page has is only known at its end, so the changes are followed as both that
// it may have, where whether a piece changes hangs on it. An XML page that would be given named
// references that it has no DOCTYPE for is refused.
class PageSurvey {
  public:
    // `name`: the page's name, or its path. `undeclared`: the encoding of a pure ASCII page that
    // declares none and is no XML. Without `followChanges`, the survey only finds the encoding and
    // the refusals, and its verdict counts the page as changed; it still follows an XML page that
    // may be refused for the names it would be given.
    PageSurvey(Mode mode, CharacterChoice characters, std::string_view name,
               TextEncoding undeclared, bool followChanges = true);
    ~PageSurvey();
    PageSurvey(const PageSurvey&) = delete;
    PageSurvey& operator=(const PageSurvey&) = delete;

    // `ends`: the page ends with `piece`. Its encoding is then known, and its last piece is
    // looked at as that encoding alone, and only from where it could change: where nothing could,
    // its markup is not read (PageConverter::changesToTheEnd).
    void see(std::string_view piece, bool ends = false);
    // How many bytes were seen so far.
    std::uint64_t seenSize() const { return detector_.fedSize(); }

    // The page's markup, as far as the bytes seen show it: final once its head has been seen.
    Markup markup() const;
    // Whether converting the page may give it named references that only a DOCTYPE can name.
    bool mayNeedNamesFromDoctype() const;
    // The encoding of the bytes seen so far, for a page that may go on after them.
    Result<TextEncoding> encodingSoFar() const { return detector_.encodingSoFar(); }
    // Once every byte of the page has been seen: its encoding alone.
    Result<TextEncoding> encoding() const { return detector_.encoding(); }
    // Once every byte of the page has been seen: what it is, or why it is refused.
    Result<PageVerdict> verdict();

    // The conversion of the page, as `encoding`.
    PageConverter converterFor(TextEncoding encoding) const;

  private:
    class Changes;

    // Starts following the changes once the head is seen, or the page has ended.
    void startFollowing();

    Mode mode_;
    CharacterChoice characters_;
    bool xmlByName_;
    bool followChanges_;
    EncodingDetector detector_;
    // The bytes seen before the head was complete, shown to the changes once it is.
    std::string beforeHead_;
    bool started_ = false;
    std::unique_ptr<Changes> changes_;  // null where none are followed
};

}  // namespace quenvar
