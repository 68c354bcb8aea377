#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/markup.h"

namespace quenvar {

// Reads a page's markup as a browser's tokeniser does, as far as it must to tell its text, where
// a browser reads references, from its raw text, which a browser shows or runs exactly as it is:
// the contents of script, style, xmp, iframe, noembed and noframes elements, all that follows a
// plaintext start tag, and in XML the contents of CDATA sections. A tag in a comment or in an
// attribute value starts nothing; nor does one in title or textarea, whose contents are text but
// hold no tags. The page arrives in pieces of any size. Every byte of markup is ASCII in each
// encoding converted here, and no byte of a character beyond ASCII is, so the bytes are read as
// they are. It also keeps what the DOCTYPE before the page's first element says.
//
// The states, and the bytes that lead from one to another; a state that meets a byte it does not
// take hands that byte on to the state it leads to:
//
//   text ─ < ─> tagOpen ─ letter ─> tagName ─ space, / ─> the attribute states ─ > ─┐
//    ^  ^        │ │ │                │ >                                           │
//    │  │        │ │ │                └──────────────> the tag ends <───────────────┘
//    │  │        │ │ └ / ─> endTagOpen ─ letter ─> tagName, of an end tag
//    │  │        │ │                   └ other ─> bogusComment ─ > ─> text
//    │  │        │ └ ? ─> bogusComment in HTML, processingInstruction ─ ?> ─> text in XML
//    │  │        └ ! ─> declarationOpen ─ -- ─> the comment states ─ -->, --!> ─> text
//    │  │                 │ DOCTYPE ─> doctype ─ > ─> text (in XML, a > within quotes or [ ] no)
//    │  │                 │ [CDATA[ in XML ─> cdata, raw text ─ ]]> ─> text
//    │  │                 └ other ─> bogusComment
//    │  └─ the end of a tag, but of the start tags below
//    └──── untaggedText ─ </ and the element's name in any case ─> tagName, of that end tag,
//          which takes the space, / or > that must follow
//
// The attribute states: beforeAttributeName, attributeName, afterAttributeName,
// beforeAttributeValue (a quote there, and only there, opens doubleQuotedValue or
// singleQuotedValue; another byte, unquotedValue), afterQuotedValue and selfClosingStartTag. The
// end of a start tag of script, style, xmp, iframe, noembed, noframes, title or textarea leads to
// untaggedText, raw text but in title and textarea; that of plaintext to plaintext, raw text to the
// page's end; in XML, a start tag that closes its element at once (<script/>) leads to text.
class MarkupScanner {
  public:
    explicit MarkupScanner(Markup markup) : markup_(markup) {}

    // Whether the next byte is raw text, to be kept as it is.
    bool inRawText() const { return inRawText_; }
    // Reads the bytes from the start of `bytes` to where raw text starts or ends, or to their end:
    // how many, all of one kind, as inRawText() said before.
    std::size_t advance(std::string_view bytes);
    // Whether the DOCTYPE read before the page's first element gives references the HTML names
    // (xmlDoctype.h). Only an XML page needs one to.
    bool doctypeGivesHtmlNames() const { return doctypeGivesHtmlNames_; }
    // Whether what the DOCTYPE says is known: one was read, or the first element was.
    bool doctypeKnown() const { return doctypeRead_ || afterFirstElement_; }

  private:
    enum class State {
        text,
        tagOpen,
        endTagOpen,
        tagName,
        beforeAttributeName,
        attributeName,
        afterAttributeName,
        beforeAttributeValue,
        doubleQuotedValue,
        singleQuotedValue,
        unquotedValue,
        afterQuotedValue,
        selfClosingStartTag,
        declarationOpen,
        commentStart,
        commentStartDash,
        comment,
        commentEndDash,
        commentEnd,
        commentEndBang,
        bogusComment,
        processingInstruction,
        processingInstructionEnd,
        doctype,
        doctypeLiteral,
        internalSubset,
        internalSubsetLiteral,
        cdata,
        cdataBracket,
        cdataBrackets,
        untaggedText,
        untaggedTextLessThan,
        untaggedTextEndTagName,
        plaintext,
    };

    // Reads the byte at `at`, or a run of bytes that change nothing; where reading goes on.
    const char* step(const char* at, const char* end);
    // Reads up to the next `c` and past it, into state `next`; to `end` where there is none.
    const char* past(char c, const char* at, const char* end, State next);
    // Reads at once the name of a tag, after its "<" at `from`, where it ends before `end`, and
    // the byte that ends it, as the tag name's state does: where reading goes on; null where
    // there is no tag name, or it does not end before `end`.
    const char* readTagName(const char* from, const char* end);
    // Reads at once, from `at` in the state before an attribute's name, the attributes of a tag
    // and its end, as far as they are names and quoted values: where reading goes on, in the
    // state of the byte there.
    const char* readAttributes(const char* at, const char* end);
    void startTag(bool endTag);
    void addToTagName(char c);
    // The tag just read has ended.
    void tagEnds();
    void doctypeEnds();

    Markup markup_;
    State state_ = State::text;
    bool inRawText_ = false;
    // The tag being read.
    bool endTag_ = false;
    bool selfClosing_ = false;
    std::array<char, 9> tagName_{};  // its first letters, in small letters: the longest name kept
    std::size_t tagNameSize_ = 0;    // all of them
    // The end tag that ends the raw text being read, and how much of its name was read.
    std::string_view untaggedTextEnd_;
    std::size_t matched_ = 0;
    // After "<!": the declaration being recognised, and how much of it was read.
    std::string_view declaration_;
    // The quote that ends a literal of a DOCTYPE.
    char quote_ = '"';
    // The first element's start tag was read: a DOCTYPE after it says nothing.
    bool afterFirstElement_ = false;
    bool doctypeRead_ = false;
    std::string doctype_;  // what the first DOCTYPE holds, as far as its identifier
    bool doctypeGivesHtmlNames_ = false;
};

}  // namespace quenvar
