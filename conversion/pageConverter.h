#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/characterSet.h"
#include "conversion/markup.h"
#include "conversion/markupScanner.h"
#include "conversion/mode.h"
#include "conversion/pieceConverter.h"
#include "core/textEncoding.h"

namespace quenvar {

// The conversion of a page: its text as the text conversion (PieceConverter) makes it, its raw
// text (MarkupScanner) exactly as it was. The page may arrive in pieces of any size, with the
// same result as the whole page at once.
class PageConverter {
  public:
    PageConverter(Mode mode, TextEncoding encoding, Markup markup, CharacterChoice characters = {});

    // As PieceConverter::convert: the converted bytes of the page up to the end of `piece`, less
    // what is held back; `piece` itself where nothing in it changes, else memory of the
    // converter's own or the start of `scratch`, which the caller keeps from one piece to the next.
    std::string_view convert(std::string_view piece, std::string& scratch);
    // What is still held back once the page has ended: bytes that convert to themselves.
    std::string_view finish() const { return text_.finish(); }
    // Whether converting the page up to the end of `piece` changes it, without writing the
    // conversion. Once that and what the DOCTYPE says are known, the rest of the page is not read.
    // A converter either converts or looks for changes.
    bool changes(std::string_view piece);
    // The same for the page's last bytes, `rest`, read only as far as they must be: a rest that
    // holds no byte that could change (a search, PieceConverter::firstPossibleChange) changes
    // nothing, and its markup is not read; else its markup is read up to the first such byte,
    // and on from there. What the DOCTYPE says is then known only where the page changes.
    bool changesToTheEnd(std::string_view rest);
    // changes() of two converters of one page as two encodings, which have looked at the same
    // bytes alike: its markup is read once for both.
    static void changesOfBoth(PageConverter& first, PageConverter& second, std::string_view piece);
    // What changes() last said.
    bool changed() const { return changed_; }

    // Whether the page's DOCTYPE, read so far, gives references the HTML names
    // (MarkupScanner::doctypeGivesHtmlNames).
    bool doctypeGivesHtmlNames() const { return scanner_.doctypeGivesHtmlNames(); }

  private:
    // changes(), with `rest` the page's last bytes where `ends`.
    bool look(std::string_view piece, bool ends);
    // Whether the rest of the page need not be looked at.
    bool lookedEnough() const { return changed_ && scanner_.doctypeKnown(); }
    // Looking for changes, the scanner read `run`, as `raw` text or not.
    void lookAt(std::string_view run, bool raw);
    // Raw text begins: the text before it can hold back nothing more.
    void textEnds();

    Mode mode_;
    TextEncoding encoding_;
    CharacterChoice characters_;
    MarkupScanner scanner_;
    PieceConverter text_;
    bool changed_ = false;  // when looking for changes
    // Where a piece of text and raw text is put together again.
    std::string joined_;
};

// The conversion of a whole page. A page that nothing in changes is handed back as it is: pass it
// with std::move when it is not needed again.
std::string convertPageText(std::string page, Mode mode, TextEncoding encoding, Markup markup,
                            CharacterChoice characters = {});

}  // namespace quenvar
