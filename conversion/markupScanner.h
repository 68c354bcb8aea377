#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/foreignContent.h"
#include "conversion/foreignTagAttributes.h"
#include "conversion/markup.h"

namespace quenvar {

// Reads a page's markup as a browser's tokeniser does, as far as it must to tell its text, where
// a browser reads references, from its raw text, which a browser shows or runs exactly as it is:
// the contents of script, style, xmp, iframe, noembed and noframes elements, all that follows a
// plaintext start tag, and the contents of CDATA sections, in XML and in an HTML page's SVG and
// MathML; and the names of tags and attributes, and DOCTYPEs, where no reference is read either
// (raw text from the first byte there that a conversion may change). A tag in a comment or in an
// attribute value starts nothing; nor does one in title or textarea, whose contents are text but
// hold no tags. In SVG and MathML (foreign content) script, style and the rest are ordinary
// elements, whose contents are text, until the element that opened it closes; but for the places
// where those languages hold HTML again. The page arrives in pieces of any size. Every byte of
// markup is ASCII in each encoding converted here, and no byte of a character beyond ASCII is, so
// the bytes are read as they are. It also keeps what the DOCTYPE before the page's first element
// says. Most states bear the names that the HTML standard gives them; untaggedText stands for its
// RCDATA and RAWTEXT states.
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
//    │  │                 │ DOCTYPE ─> doctype, raw text ─ > ─> text (in XML, a > in quotes or [ ]
//    no) │  │                 │ [CDATA[ in XML or foreign content ─> cdata, raw text ─ ]]> ─> text
//    │  │                 └ other ─> bogusComment
//    │  └─ the end of a tag, but of the start tags below
//    ├──── untaggedText ─ </ and the element's name in any case ─> tagName, of that end tag,
//    │     which takes the space, / or > that must follow
//    └──── scriptData, the same, and ─ <!-- ─> scriptDataEscaped ─ --> ─> scriptData
//                                             │ ^ </script ─> tagName, as above
//                          <script and space, │ │ </script and space, / or >
//                                      / or > v │
//                                    scriptDataDoubleEscaped ─ --> ─> scriptData
//
// The attribute states: beforeAttributeName, attributeName, afterAttributeName,
// beforeAttributeValue (a quote there, and only there, opens doubleQuotedValue or
// singleQuotedValue; another byte, unquotedValue), afterQuotedValue and selfClosingStartTag. The
// end of a start tag of script leads to scriptData; that of style, xmp, iframe, noembed, noframes,
// title or textarea to untaggedText, raw text but in title and textarea; that of plaintext to
// plaintext, raw text to the page's end; in XML, a start tag that closes its element at once
// (<script/>) leads to text. In foreign content, but where it holds HTML, no start tag leads
// anywhere but to text.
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
        scriptData,
        scriptDataLessThanSign,
        scriptDataEndTagName,
        scriptDataEscapeStart,
        scriptDataEscapeStartDash,
        scriptDataEscaped,
        scriptDataEscapedDash,
        scriptDataEscapedDashDash,
        scriptDataEscapedLessThanSign,
        scriptDataEscapedEndTagName,
        scriptDataDoubleEscapeStart,
        scriptDataDoubleEscaped,
        scriptDataDoubleEscapedDash,
        scriptDataDoubleEscapedDashDash,
        scriptDataDoubleEscapedLessThanSign,
        scriptDataDoubleEscapeEnd,
        plaintext,
    };

    // Reads the byte at `at`, or a run of bytes that change nothing; where reading goes on.
    const char* step(const char* at, const char* end);
    // Reads up to the next `c` and past it, into state `next`; to `end` where there is none.
    const char* past(char c, const char* at, const char* end, State next);
    // Reads the byte after a "<" in raw text: "/" leads to `endTagName`, another byte back to
    // `rawText`.
    const char* afterLessThan(const char* at, State endTagName, State rawText);
    // Reads the name of the end tag that ends raw text, after its "</", from `at`: where reading
    // goes on; a byte that is not that name hands reading back to `rawText`.
    const char* rawTextEndTagName(const char* at, State rawText);
    // Reads a name after "<" or "</" within an escaped script, from `at`: one that is "script"
    // leads to `script`, another to `other`.
    const char* scriptNameInEscape(const char* at, State script, State other);
    // The dashes and "<" of an escaped script, and the byte after them in `next`.
    const char* escapedScriptByte(const char* at, State dash, State lessThan, State next);
    // Reads at once a tag whose name stands alone, <p> or </p>, after its "<" at `from`, where
    // it is whole before `end` and its name all printable ASCII but "&": where it ends; null for
    // any other.
    const char* tagOfANameAlone(const char* from, const char* end);
    void startTag(bool endTag);
    // Whether raw text begins at a byte of a DOCTYPE or a name, where a browser reads no
    // reference: at the first that a conversion may change, so that a page whose DOCTYPE and
    // names are ASCII is read as one run of text between its raw text elements.
    bool keptFrom(char c);
    // The name of the tag, or of an attribute, has been read: a browser reads no reference in it.
    void tagNameEnds();
    void attributeNameEnds();
    void addToTagName(char c);
    // The tag just read has ended.
    void tagEnds();
    void startTagEnds();
    void endTagEnds();
    // The start tag just read, by HTML's rules: whether it begins raw text, or text without tags.
    bool startTagOpensText(std::string_view name);
    void doctypeEnds();

    Markup markup_;
    State state_ = State::text;
    bool inRawText_ = false;
    // The tag being read.
    bool endTag_ = false;
    bool selfClosing_ = false;
    std::array<char, ForeignContent::nameKept> tagName_{};  // its first letters, in small letters
    std::size_t tagNameSize_ = 0;                           // all of them
    // The tag is the end tag of raw text, which closes that element alone.
    bool endsRawText_ = false;
    // Its attributes are read, as those of a start tag in SVG or MathML that they may matter to.
    bool readsAttributes_ = false;
    ForeignTagAttributes attributes_;
    // The end tag that ends the raw text being read, and how much of its name was read; in an
    // escaped script, how much of "script" (npos once the name is another).
    std::string_view untaggedTextEnd_;
    std::size_t matched_ = 0;
    ForeignContent foreign_;
    // A select element is open, in HTML.
    bool inSelect_ = false;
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
