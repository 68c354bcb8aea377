/*
 * Walks a page's markup as a resumable state machine after the HTML tokenizer, so a caller learns
 * which runs of bytes are to be left as they are (inRawText_ set) and which may be converted.
 * advance() calls step() until inRawText_ flips and returns how many bytes it read. state_,
 * matched_ and the tag being read persist between calls, so a page may arrive in pieces of any
 * size. Tag names are lowercased into tagName_, and each finished tag goes through tagEnds() to
 * startTagEnds() or endTagEnds(), which choose a raw-text state and keep foreign_ and the select
 * flag current. The first DOCTYPE before any start tag is kept for givesHtmlNames().
 */
#include "conversion/markupScanner.h"

#include <algorithm>

#include "conversion/asciiCase.h"
#include "conversion/byteScan.h"
#include "conversion/xmlDoctype.h"

namespace quenvar {
namespace {

// The elements whose contents hold no tags, and whether those contents are raw text, read by a
// browser as they are: in title and textarea it reads references, so they are converted. Script,
// raw text too, has escapes of its own.
struct TextElement {
    std::string_view name;
    bool raw;
};
constexpr std::string_view scriptElement = "script";
constexpr std::array<TextElement, 7> textElements = {{
    {"style", true},
    {"xmp", true},
    {"iframe", true},
    {"noembed", true},
    {"noframes", true},
    {"title", false},
    {"textarea", false},
}};
// Within a select, the HTML standard's older rules, which html5lib follows, pass the start tags of
// title, svg and math by; its newer ones, for a select that holds more, may not. So title is taken
// to begin nothing there, and foreign content to be in doubt, so that raw text after them is found
// either way. These start tags close the select.
constexpr std::string_view selectElement = "select";
constexpr std::string_view titleElement = "title";
constexpr std::array<std::string_view, 3> selectClosers = {"input", "keygen", "textarea"};
// All that follows its start tag is raw text: it has no end.
constexpr std::string_view plaintextElement = "plaintext";

// The shortest and the longest names of elements whose contents are text without tags.
constexpr auto nameSize = [](const TextElement& element) { return element.name.size(); };
// With this table, "xmp" gives 3 and plaintext 9. So a tag name shorter than 3 or longer than 9
// bytes can begin no text without tags, and tagEnds() and startTagOpensText() test sizes first.
constexpr std::size_t shortestTextElement =
    std::ranges::min(textElements, {}, nameSize).name.size();
constexpr std::size_t longestTextElement = plaintextElement.size();
// The size tests rely on every name that opens text lying within that range, and the build fails
// if a table change breaks that.
static_assert(shortestTextElement <= scriptElement.size() &&
              std::ranges::max(textElements, {}, nameSize).name.size() <= longestTextElement &&
              scriptElement.size() <= longestTextElement);

constexpr std::string_view commentOpening = "--";
constexpr std::string_view doctypeOpening = "doctype";  // in any case
constexpr std::string_view cdataOpening = "[CDATA[";

// A DOCTYPE's public identifier comes early in it; what lies beyond this much is not kept.
constexpr std::size_t doctypeKept = 512;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// The shortest name of an element that opens raw text, text without tags, foreign content or a
// select; the longest is that of plaintext.
constexpr std::size_t shortestNameThatOpens = std::min(
    {shortestTextElement, ForeignContent::svgElement.size(), ForeignContent::mathElement.size()});
// A select start tag must also pass the size filter in tagEnds() while no foreign content or
// select is open.
static_assert(selectElement.size() <= longestTextElement);

// Whether HTML reads the contents of an element of that name as raw text.
bool opensRawText(std::string_view name, std::size_t fullSize) {
    // fullSize is the name's length before it was cut to tagName_'s size. A longer name whose
    // stored prefix equals one of these is still no match.
    if (fullSize != name.size()) return false;
    return name == plaintextElement || name == scriptElement ||
           std::ranges::any_of(textElements, [&](const TextElement& element) {
               return element.raw && element.name == name;
           });
}

// A byte that a conversion may change: "&" begins a reference, and each character converted lies
// beyond ASCII.
bool mayChange(char c) { return c == '&' || static_cast<unsigned char>(c) >= 0x80; }

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// An XML name may also begin with "_", ":" or a character beyond ASCII.
bool beginsTagName(char c, Markup markup) {
    return isAsciiLetter(c) || (markup == Markup::xml &&
                                (c == '_' || c == ':' || static_cast<unsigned char>(c) >= 0x80));
}

}  // namespace

// past() and step() run every few bytes of markup: they are made part of advance()'s loop.
[[gnu::always_inline]] inline const char* MarkupScanner::past(char c, const char* at,
                                                              const char* end, State next) {
    // Skips straight to the next c. If there is none, every byte to end is consumed in the same
    // state, so a later call goes on looking; otherwise the state becomes next and c itself is
    // consumed.
    const char* const found = findByte(at, end, static_cast<unsigned char>(c));
    if (found == end) return end;
    state_ = next;
    return found + 1;
}

[[gnu::always_inline]] inline const char* MarkupScanner::step(const char* at, const char* end) {
    const char c = *at;
    switch (state_) {
        case State::text:
            // Most tags are a name alone, read here at once.
            for (;;) {
                // Text is skipped to the next "<". When the tag after it is a bare name and ">",
                // tagOfANameAlone() reads it whole and the loop goes on to the following "<".
                const char* const opening = findByte(at, end, '<');
                if (opening == end) return end;
                at = tagOfANameAlone(opening + 1, end);
                // nullptr means the tag holds more than a name or runs past end. It is then read
                // by the states below, from the byte after "<".
                if (at == nullptr) {
                    state_ = State::tagOpen;
                    return opening + 1;
                }
                // That tag opened raw text or text without tags, so control goes back to
                // advance(), which stops if inRawText_ changed.
                if (state_ != State::text) return at;
            }
        case State::tagOpen:
            if (c == '!') {
                state_ = State::declarationOpen;
                declaration_ = {};
                matched_ = 0;
                return at + 1;
            }
            if (c == '/') {
                state_ = State::endTagOpen;
                return at + 1;
            }
            if (c == '?') {
                state_ =
                    markup_ == Markup::xml ? State::processingInstruction : State::bogusComment;
                return at + 1;
            }
            // The first letter is not consumed: the tagName state reads it as the name's first
            // byte.
            if (beginsTagName(c, markup_)) {
                startTag(false);
                return at;
            }
            // A "<" that begins no tag, as in "a < b", is text, and the byte after it is read
            // again as text.
            state_ = State::text;
            return at;
        case State::endTagOpen:
            if (beginsTagName(c, markup_)) {
                startTag(true);
                return at;
            }
            // An empty end tag "</>" is dropped. "</" before any other byte starts a bogus
            // comment, which reads that byte again.
            state_ = c == '>' ? State::text : State::bogusComment;
            return c == '>' ? at + 1 : at;
        case State::tagName:
            for (; at != end; ++at) {
                if (isSpace(*at) || *at == '/') {
                    tagNameEnds();
                    state_ = *at == '/' ? State::selfClosingStartTag : State::beforeAttributeName;
                } else if (*at == '>') {
                    tagNameEnds();
                    tagEnds();
                } else if (keptFrom(*at)) {
                    return at;
                } else {
                    addToTagName(*at);
                    continue;
                }
                return at + 1;
            }
            return end;
        case State::beforeAttributeName:
            if (isSpace(c)) return at + 1;
            if (c == '/' || c == '>') {
                state_ = State::afterAttributeName;
                return at;
            }
            state_ = State::attributeName;
            // An "=" here begins the name.
            if (c != '=') return at;
            if (readsAttributes_) attributes_.nameByte(c);
            return at + 1;
        case State::attributeName:
            if (isSpace(c) || c == '/' || c == '>' || c == '=') {
                attributeNameEnds();
                state_ = c == '=' ? State::beforeAttributeValue : State::afterAttributeName;
                return c == '=' ? at + 1 : at;
            }
            if (keptFrom(c)) return at;
            if (readsAttributes_) attributes_.nameByte(c);
            return at + 1;
        case State::afterAttributeName:
            if (isSpace(c)) return at + 1;
            if (c == '/') {
                state_ = State::selfClosingStartTag;
            } else if (c == '=') {
                state_ = State::beforeAttributeValue;
            } else if (c == '>') {
                tagEnds();
            } else {
                state_ = State::attributeName;
                return at;
            }
            return at + 1;
        case State::beforeAttributeValue:
            if (isSpace(c)) return at + 1;
            if (c == '"') {
                state_ = State::doubleQuotedValue;
            } else if (c == '\'') {
                state_ = State::singleQuotedValue;
            } else if (c == '>') {
                tagEnds();
            } else {
                state_ = State::unquotedValue;
                return at;
            }
            return at + 1;
        case State::doubleQuotedValue:
        case State::singleQuotedValue: {
            const char quote = state_ == State::doubleQuotedValue ? '"' : '\'';
            // Without attributes to read, the value is skipped to its closing quote. Otherwise the
            // bytes up to the quote are handed over as one piece, and a value cut off by end
            // continues in the next call.
            if (!readsAttributes_) return past(quote, at, end, State::afterQuotedValue);
            const char* const found = findByte(at, end, static_cast<unsigned char>(quote));
            attributes_.valueBytes({at, found});
            if (found == end) return end;
            attributes_.valueEnds();
            state_ = State::afterQuotedValue;
            return found + 1;
        }
        case State::unquotedValue:
            if (isSpace(c) || c == '>') {
                if (readsAttributes_) attributes_.valueEnds();
                if (c == '>') {
                    tagEnds();
                } else {
                    state_ = State::beforeAttributeName;
                }
            } else if (readsAttributes_) {
                attributes_.valueBytes({at, 1});
            }
            return at + 1;
        case State::afterQuotedValue:
            if (c == '/') {
                state_ = State::selfClosingStartTag;
            } else if (c == '>') {
                tagEnds();
            } else {
                state_ = State::beforeAttributeName;
                return isSpace(c) ? at + 1 : at;
            }
            return at + 1;
        case State::selfClosingStartTag:
            if (c == '>') {
                selfClosing_ = true;
                tagEnds();
                return at + 1;
            }
            state_ = State::beforeAttributeName;
            return at;
        case State::declarationOpen: {
            // matched_ is zero at the first byte after "<!". That byte picks which opening to
            // match, and is then compared at index 0 below like the rest.
            if (matched_ == 0) {
                if (c == '-') {
                    declaration_ = commentOpening;
                } else if (lowerAscii(c) == 'd') {
                    declaration_ = doctypeOpening;
                } else if (c == '[' && (markup_ == Markup::xml || foreign_.inForeignElement())) {
                    declaration_ = cdataOpening;
                } else {
                    state_ = State::bogusComment;
                    return at;
                }
            }
            // Only the doctype opening is matched in any case. "<!DocType" reaches the doctype
            // state, while "<![cdata[" falls to a bogus comment.
            const char read = declaration_ == doctypeOpening ? lowerAscii(c) : c;
            if (read != declaration_[matched_]) {
                state_ = State::bogusComment;
                return at;
            }
            if (++matched_ < declaration_.size()) return at + 1;
            if (declaration_ == commentOpening) {
                state_ = State::commentStart;
            } else if (declaration_ == doctypeOpening) {
                state_ = State::doctype;
                doctype_.clear();
            } else {
                state_ = State::cdata;
                // CDATA content is kept as it is until the cdataBrackets state sees its ">".
                inRawText_ = true;
            }
            return at + 1;
        }
        case State::commentStart:
        case State::commentStartDash:
            // Two dashes right after "<!--" lead straight to commentEnd, so "<!---->" is a whole
            // comment.
            if (c == '-') {
                state_ =
                    state_ == State::commentStart ? State::commentStartDash : State::commentEnd;
            } else if (c == '>') {
                // "<!-->" and "<!--->" end where they begin.
                state_ = State::text;
            } else {
                state_ = State::comment;
                return at;
            }
            return at + 1;
        case State::comment:
            return past('-', at, end, State::commentEndDash);
        case State::commentEndDash:
            if (c != '-') {
                state_ = State::comment;
                return at;
            }
            state_ = State::commentEnd;
            return at + 1;
        case State::commentEnd:
            // After "--", a ">" ends the comment, "!" may still end it as "--!>", and further
            // dashes leave it at its end.
            if (c == '>') {
                state_ = State::text;
            } else if (c == '!') {
                state_ = State::commentEndBang;
            } else if (c != '-') {
                state_ = State::comment;
                return at;
            }
            return at + 1;
        case State::commentEndBang:
            if (c == '-') {
                state_ = State::commentEndDash;
            } else if (c == '>') {
                state_ = State::text;
            } else {
                state_ = State::comment;
                return at;
            }
            return at + 1;
        case State::bogusComment:
            return past('>', at, end, State::text);
        case State::processingInstruction:
            return past('?', at, end, State::processingInstructionEnd);
        case State::processingInstructionEnd:
            if (c == '>') {
                state_ = State::text;
            } else if (c != '?') {
                state_ = State::processingInstruction;
                return at;
            }
            return at + 1;
        case State::doctype:
            // As in a tag name, a byte that may change stops advance(). Only doctypeEnds() clears
            // the flag, so from that byte to ">" the DOCTYPE is one kept run.
            if (keptFrom(c)) return at;
            if (c == '>') {
                doctypeEnds();
                return at + 1;
            }
            // In XML a literal, or the internal subset, may hold a ">".
            if (markup_ == Markup::xml && (c == '"' || c == '\'')) {
                state_ = State::doctypeLiteral;
                quote_ = c;
            } else if (markup_ == Markup::xml && c == '[') {
                state_ = State::internalSubset;
                return at + 1;
            }
            // Only the first doctypeKept bytes are stored; later ones are read and dropped.
            if (doctype_.size() < doctypeKept) doctype_ += c;
            return at + 1;
        case State::doctypeLiteral:
            if (keptFrom(c)) return at;
            // The closing quote is stored with the literal, as the opening one was.
            if (c == quote_) state_ = State::doctype;
            if (doctype_.size() < doctypeKept) doctype_ += c;
            return at + 1;
        case State::internalSubset:
            // The internal subset is skipped and none of it is stored. Its quoted literals are
            // followed, so that a "]" inside one does not end the subset.
            if (keptFrom(c)) return at;
            if (c == '"' || c == '\'') {
                state_ = State::internalSubsetLiteral;
                quote_ = c;
            } else if (c == ']') {
                state_ = State::doctype;
            }
            return at + 1;
        case State::internalSubsetLiteral:
            if (keptFrom(c)) return at;
            if (c == quote_) state_ = State::internalSubset;
            return at + 1;
        case State::cdata:
            return past(']', at, end, State::cdataBracket);
        // A "]", a second "]" and a ">" end CDATA. Further "]" keep waiting for ">", so "]]]>"
        // also ends it.
        case State::cdataBracket:
            state_ = c == ']' ? State::cdataBrackets : State::cdata;
            return c == ']' ? at + 1 : at;
        case State::cdataBrackets:
            if (c == '>') {
                state_ = State::text;
                inRawText_ = false;
            } else if (c != ']') {
                state_ = State::cdata;
                return at;
            }
            return at + 1;
        case State::untaggedText:
            return past('<', at, end, State::untaggedTextLessThan);
        case State::untaggedTextLessThan:
            // In these elements only "</" followed by the element's own name can end the text.
            return afterLessThan(at, State::untaggedTextEndTagName, State::untaggedText);
        case State::untaggedTextEndTagName:
            return rawTextEndTagName(at, State::untaggedText);
        case State::scriptData:
            return past('<', at, end, State::scriptDataLessThanSign);
        case State::scriptDataLessThanSign:
            if (c == '/') {
                state_ = State::scriptDataEndTagName;
                matched_ = 0;
                return at + 1;
            }
            state_ = c == '!' ? State::scriptDataEscapeStart : State::scriptData;
            return c == '!' ? at + 1 : at;
        case State::scriptDataEndTagName:
            return rawTextEndTagName(at, State::scriptData);
        case State::scriptDataEscapeStart:
        case State::scriptDataEscapeStartDash:
            if (c != '-') {
                state_ = State::scriptData;
                return at;
            }
            state_ = state_ == State::scriptDataEscapeStart ? State::scriptDataEscapeStartDash
                                                            : State::scriptDataEscapedDashDash;
            return at + 1;
        case State::scriptDataEscaped:
        case State::scriptDataDoubleEscaped: {
            const bool escaped = state_ == State::scriptDataEscaped;
            // Inside an escape only "-" and "<" change the state, so everything up to either is
            // skipped in one search.
            const char* const found = findEitherByte(at, end, '-', '<');
            if (found == end) return end;
            return escapedScriptByte(
                found, escaped ? State::scriptDataEscapedDash : State::scriptDataDoubleEscapedDash,
                escaped ? State::scriptDataEscapedLessThanSign
                        : State::scriptDataDoubleEscapedLessThanSign,
                state_);
        }
        case State::scriptDataEscapedDash:
            return escapedScriptByte(at, State::scriptDataEscapedDashDash,
                                     State::scriptDataEscapedLessThanSign,
                                     State::scriptDataEscaped);
        case State::scriptDataDoubleEscapedDash:
            return escapedScriptByte(at, State::scriptDataDoubleEscapedDashDash,
                                     State::scriptDataDoubleEscapedLessThanSign,
                                     State::scriptDataDoubleEscaped);
        case State::scriptDataEscapedDashDash:
        case State::scriptDataDoubleEscapedDashDash: {
            if (c == '>') {
                state_ = State::scriptData;
                return at + 1;
            }
            const bool escaped = state_ == State::scriptDataEscapedDashDash;
            return escapedScriptByte(
                at, state_,
                escaped ? State::scriptDataEscapedLessThanSign
                        : State::scriptDataDoubleEscapedLessThanSign,
                escaped ? State::scriptDataEscaped : State::scriptDataDoubleEscaped);
        }
        // matched_ is reset for the end tag name or the "script" name that a letter may begin. The
        // letter is not consumed, so the double escape state reads it.
        case State::scriptDataEscapedLessThanSign:
            matched_ = 0;
            if (c == '/') {
                state_ = State::scriptDataEscapedEndTagName;
                return at + 1;
            }
            state_ =
                isAsciiLetter(c) ? State::scriptDataDoubleEscapeStart : State::scriptDataEscaped;
            return at;
        case State::scriptDataEscapedEndTagName:
            return rawTextEndTagName(at, State::scriptDataEscaped);
        case State::scriptDataDoubleEscapeStart:
            return scriptNameInEscape(at, State::scriptDataDoubleEscaped, State::scriptDataEscaped);
        case State::scriptDataDoubleEscapedLessThanSign:
            return afterLessThan(at, State::scriptDataDoubleEscapeEnd,
                                 State::scriptDataDoubleEscaped);
        case State::scriptDataDoubleEscapeEnd:
            return scriptNameInEscape(at, State::scriptDataEscaped, State::scriptDataDoubleEscaped);
        // Plaintext never ends: every remaining byte, in this call and later ones, is consumed at
        // once.
        case State::plaintext:
            return end;
    }
    return end;
}

// Returns how many bytes were read before inRawText_ flipped, or all of them, and the caller calls
// again with the rest. The flag's value on entry is the kind of the run, so each return ends
// exactly one run; an empty view returns 0.
std::size_t MarkupScanner::advance(std::string_view bytes) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const bool raw = inRawText_;
    const char* at = begin;
    while (at != end && inRawText_ == raw) at = step(at, end);
    return static_cast<std::size_t>(at - begin);
}

// After a "<" in raw text, "/" begins a possible end tag and resets matched_. Any other byte is
// read again as raw text.
const char* MarkupScanner::afterLessThan(const char* at, State endTagName, State rawText) {
    if (*at != '/') {
        state_ = rawText;
        return at;
    }
    state_ = endTagName;
    matched_ = 0;
    return at + 1;
}

// Compares the bytes after "</" with untaggedTextEnd_, lowercasing each. In style, "</STYLE>" ends
// the text while "</sty " and "</styles>" do not. The byte after the name is not consumed, so the
// tagName state reads it with an empty tagName_, and endsRawText_ keeps tagEnds() from reporting
// this end tag.
const char* MarkupScanner::rawTextEndTagName(const char* at, State rawText) {
    const char c = *at;
    if (matched_ < untaggedTextEnd_.size()) {
        if (lowerAscii(c) != untaggedTextEnd_[matched_]) {
            state_ = rawText;
            return at;
        }
        ++matched_;
        return at + 1;
    }
    if (isSpace(c) || c == '/' || c == '>') {
        // The end tag: what follows its name is read as a tag's, and is no raw text.
        startTag(true);
        endsRawText_ = true;
        inRawText_ = false;
        return at;
    }
    state_ = rawText;
    return at;
}

// Matches the letters after "<" or "</" in an escaped script against "script". A mismatch sets
// matched_ to npos, which no later letter can move, so "<scripts " fails. On a space, "/" or ">",
// which is consumed, the state becomes script only if exactly six letters matched.
const char* MarkupScanner::scriptNameInEscape(const char* at, State script, State other) {
    const char c = *at;
    if (isSpace(c) || c == '/' || c == '>') {
        state_ = matched_ == scriptElement.size() ? script : other;
        return at + 1;
    }
    if (!isAsciiLetter(c)) {
        state_ = other;
        return at;
    }
    const bool same = matched_ < scriptElement.size() && lowerAscii(c) == scriptElement[matched_];
    matched_ = same ? matched_ + 1 : std::string_view::npos;
    return at + 1;
}

const char* MarkupScanner::escapedScriptByte(const char* at, State dash, State lessThan,
                                             State next) {
    // Every byte is consumed: "-" goes to dash, "<" to lessThan, and anything else to next.
    state_ = *at == '-' ? dash : *at == '<' ? lessThan : next;
    return at + 1;
}

// Fast path for tags like "<p>" or "</div>", which succeeds only when the name runs straight to
// ">" within this piece. A space, "/", "&", a control byte or one beyond ASCII sends the tag to
// the state machine, where bytes that may change are kept and attributes read.
const char* MarkupScanner::tagOfANameAlone(const char* from, const char* end) {
    const char* at = from;
    const bool endTag = at != end && *at == '/';
    if (endTag) ++at;
    if (at == end || !beginsTagName(*at, markup_)) return nullptr;
    const char* const name = at;
    for (; at != end && *at != '>'; ++at) {
        // Read as signed, the bytes beyond ASCII, the control bytes and the space are those up to
        // a space.
        if (static_cast<signed char>(*at) <= ' ' || *at == '/' || *at == '&') return nullptr;
    }
    if (at == end) return nullptr;
    startTag(endTag);
    // tagNameSize_ keeps the full length, while at most tagName_'s size bytes are stored,
    // lowercased. The tag then ends as the ">" state would end it.
    tagNameSize_ = static_cast<std::size_t>(at - name);
    std::transform(name, name + std::min(tagNameSize_, tagName_.size()), tagName_.begin(),
                   lowerAscii);
    tagEnds();
    return at + 1;
}

void MarkupScanner::startTag(bool endTag) {
    state_ = State::tagName;
    endTag_ = endTag;
    endsRawText_ = false;
    readsAttributes_ = false;
    selfClosing_ = false;
    tagNameSize_ = 0;
}

// Sets inRawText_ on the first byte that may change while the flag is clear, and tells the caller
// to stop without consuming it. Once the flag is set, it returns false until a state clears the
// flag.
bool MarkupScanner::keptFrom(char c) {
    if (inRawText_ || !mayChange(c)) return false;
    inRawText_ = true;
    return true;
}

// Clears any flag that keptFrom() set inside the name. Attributes are read only for HTML start
// tags inside foreign content, and only when attributes_.begin() accepts the stored name and full
// size.
void MarkupScanner::tagNameEnds() {
    inRawText_ = false;
    // In SVG and MathML, the attributes of some start tags matter.
    readsAttributes_ =
        !endTag_ && markup_ == Markup::html && foreign_.inForeignElement() &&
        attributes_.begin({tagName_.data(), std::min(tagNameSize_, tagName_.size())}, tagNameSize_);
}

void MarkupScanner::attributeNameEnds() {
    inRawText_ = false;
    if (readsAttributes_) attributes_.nameEnds();
}

void MarkupScanner::addToTagName(char c) {
    // Bytes beyond tagName_'s capacity are counted but not stored.
    if (tagNameSize_ < tagName_.size()) tagName_[tagNameSize_] = lowerAscii(c);
    ++tagNameSize_;
}

void MarkupScanner::tagEnds() {
    state_ = State::text;
    // Most pages hold no SVG, MathML or select, and most tags there open nothing: they are read
    // with the fewest tests.
    const bool inTree = foreign_.isOpen() || inSelect_;
    // End tags matter only in HTML, and only while foreign content or a select is open.
    if (endTag_) {
        // The end tag of raw text closes that element alone, as it opened nothing else.
        if (inTree && markup_ == Markup::html && !endsRawText_) endTagEnds();
        return;
    }
    // After any start tag, no later DOCTYPE is read.
    afterFirstElement_ = true;
    // Outside foreign content and select, a start tag whose name length fits no opening name stops
    // here. "<blockquote>", at ten bytes, never reaches startTagEnds().
    if (inTree || (tagNameSize_ >= shortestNameThatOpens && tagNameSize_ <= longestTextElement)) {
        startTagEnds();
    }
}

void MarkupScanner::endTagEnds() {
    const std::string_view name(tagName_.data(), std::min(tagNameSize_, tagName_.size()));
    foreign_.endTag(name, tagNameSize_);
    if (name == selectElement) inSelect_ = false;
}

void MarkupScanner::startTagEnds() {
    const std::string_view name(tagName_.data(), std::min(tagNameSize_, tagName_.size()));
    if (markup_ == Markup::xml) {
        // In XML a self-closing start tag such as "<script/>" opens no text, and foreign content
        // and select are not tracked.
        if (!selfClosing_) startTagOpensText(name);
        return;
    }
    // While foreign content is open, a start tag for which htmlTakesStartTag() returns false opens
    // nothing and leaves the select as it is.
    if (foreign_.isOpen() && !foreign_.htmlTakesStartTag({name, tagNameSize_, selfClosing_,
                                                          readsAttributes_ && attributes_.sayHtml(),
                                                          opensRawText(name, tagNameSize_)})) {
        return;
    }
    bool passedBy = false;
    if (inSelect_) {
        // Within a select, title is passed by. A select, input, keygen or textarea start tag
        // closes the select, and any other tag leaves it open.
        passedBy = name == titleElement;
        // A select start tag within a select closes it.
        inSelect_ =
            name != selectElement && std::ranges::find(selectClosers, name) == selectClosers.end();
    } else if (name == selectElement) {
        inSelect_ = true;
    }
    // foreign_ hears of every start tag that did not open text here. A title in a select is never
    // asked to open text, so it is always reported.
    if (passedBy || !startTagOpensText(name)) {
        foreign_.htmlStartTag(name, tagNameSize_, selfClosing_, inSelect_);
    }
}

bool MarkupScanner::startTagOpensText(std::string_view name) {
    if (tagNameSize_ < shortestTextElement || tagNameSize_ > longestTextElement) return false;
    if (name == plaintextElement) {
        state_ = State::plaintext;
        inRawText_ = true;
        return true;
    }
    if (name == scriptElement) {
        // XML has no escapes in scripts.
        state_ = markup_ == Markup::html ? State::scriptData : State::untaggedText;
        untaggedTextEnd_ = scriptElement;
        inRawText_ = true;
        return true;
    }
    for (const TextElement& element : textElements) {
        if (name != element.name) continue;
        state_ = State::untaggedText;
        untaggedTextEnd_ = element.name;
        // title and textarea enter untaggedText so that their end tag is found, but leave
        // inRawText_ clear.
        inRawText_ = element.raw;
        return true;
    }
    return false;
}

void MarkupScanner::doctypeEnds() {
    state_ = State::text;
    inRawText_ = false;
    // Only the first DOCTYPE before any start tag counts, and later ones are read and ignored. The
    // stored bytes are released once read.
    if (afterFirstElement_ || doctypeRead_) return;
    doctypeRead_ = true;
    doctypeGivesHtmlNames_ = givesHtmlNames(doctype_);
    doctype_ = {};
}

}  // namespace quenvar
