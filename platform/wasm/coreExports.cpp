// The page's conversion as the web page's script calls it: plain numbers and bytes in the module's
// memory, one page at a time. The script writes each piece where quenvar_input() says, then asks
// for it to be surveyed or converted; what comes out lies at quenvar_output(), until the next call.

#include <cstddef>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/pageConverter.h"
#include "conversion/pageSurvey.h"
#include "conversion/pieceConverter.h"
#include "conversion/reasonText.h"
#include "platform/wasm/reasonKeys.h"

namespace {

using namespace quenvar;

// What the script asks of a conversion, as numbers.
enum class Direction : int { references = 0, letters = 1 };
enum class Verdict : int { unchanged = 0, changes = 1, failed = 2 };

// Set just before running out of memory stops the module, so that the script can say why.
bool outOfMemory = false;

std::string input;
std::string_view output;
std::string scratch;
std::optional<PageSurvey> survey;
std::optional<PageConverter> converter;
std::string failureKey, failureDetail, failureText;

Mode modeOf(int direction) {
    return static_cast<Direction>(direction) == Direction::references ? toReferences : toLetters;
}

CharacterChoice choiceOf(int characters, int numeric) {
    return {static_cast<CharacterSet>(characters), numeric != 0};
}

// Keeps a failure's key, detail and sentence for the script to read.
void describe(const Failure& why) {
    failureKey = reasonKey(why.reason);
    failureDetail =
        why.reason == FailureReason::invalidUtf8 ? std::to_string(why.offset) : why.detail;
    failureText = reasonText(why);
}

std::size_t put(std::string_view bytes) {
    output = bytes;
    return bytes.size();
}

}  // namespace

// Running out of memory cannot throw here: the module stops, and the script reads the flag.
void* operator new(std::size_t size) {
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    outOfMemory = true;
    __builtin_trap();
}

extern "C" {

// Room for `size` bytes of input: a piece of a page, a text, a page's name or a reason's key.
__attribute__((export_name("quenvar_input"))) char* quenvar_input(std::size_t size) {
    input.resize(size);
    return input.data();
}

// How large the pieces of a page are best given.
__attribute__((export_name("quenvar_piece_size"))) std::size_t quenvar_piece_size() {
    return pagePieceSize;
}

// A page begins; its name, of `nameSize` bytes, is in the input. Every page is surveyed whole
// before it is converted.
__attribute__((export_name("quenvar_begin_page"))) void quenvar_begin_page(std::size_t nameSize,
                                                                           int direction,
                                                                           int characters,
                                                                           int numeric) {
    converter.reset();
    survey.emplace(modeOf(direction), choiceOf(characters, numeric),
                   std::string_view(input).substr(0, nameSize), TextEncoding::utf8);
}

// The next `size` bytes of the page, in the input, surveyed.
__attribute__((export_name("quenvar_survey"))) void quenvar_survey(std::size_t size) {
    survey->see(std::string_view(input).substr(0, size));
}

// Once the survey has seen the whole page: whether it changes, or why it fails. A page that
// changes is then given again from its first byte to quenvar_convert().
__attribute__((export_name("quenvar_verdict"))) int quenvar_verdict() {
    const Result<PageVerdict> verdict = survey->verdict();
    if (!verdict) {
        describe(verdict.failure());
        return static_cast<int>(Verdict::failed);
    }
    if (!verdict->changes) return static_cast<int>(Verdict::unchanged);
    converter.emplace(survey->converterFor(verdict->encoding));
    return static_cast<int>(Verdict::changes);
}

// A text begins, UTF-8 and read as a page's markup, with no survey: given as it is, to
// quenvar_convert().
__attribute__((export_name("quenvar_begin_text"))) void quenvar_begin_text(int direction,
                                                                           int characters,
                                                                           int numeric) {
    survey.reset();
    converter.emplace(modeOf(direction), TextEncoding::utf8, Markup::html,
                      choiceOf(characters, numeric));
}

// The next `size` bytes, in the input, converted: the bytes out are at quenvar_output().
__attribute__((export_name("quenvar_convert"))) std::size_t quenvar_convert(std::size_t size) {
    return put(converter->convert(std::string_view(input).substr(0, size), scratch));
}

// Once every byte is converted: the last bytes out.
__attribute__((export_name("quenvar_finish"))) std::size_t quenvar_finish() {
    return put(converter->finish());
}

__attribute__((export_name("quenvar_output"))) const char* quenvar_output() {
    return output.data();
}

// Why the page failed: its reason's key, its detail (the charset as the page names it, or the
// offset of the first bad byte), and the sentence the programs give.
__attribute__((export_name("quenvar_failure_key"))) std::size_t quenvar_failure_key() {
    return put(failureKey);
}
__attribute__((export_name("quenvar_failure_detail"))) std::size_t quenvar_failure_detail() {
    return put(failureDetail);
}
__attribute__((export_name("quenvar_failure_text"))) std::size_t quenvar_failure_text() {
    return put(failureText);
}

// The sentence for the reason whose key, of `keySize` bytes, is in the input, with the detail
// that follows it in the input, of `detailSize` bytes; nothing for a key that no reason has.
__attribute__((export_name("quenvar_reason_text"))) std::size_t quenvar_reason_text(
    std::size_t keySize, std::size_t detailSize) {
    const std::string_view key = std::string_view(input).substr(0, keySize);
    const std::string detail(input.substr(keySize, detailSize));
    const std::optional<FailureReason> reason = reasonOfKey(key);
    if (!reason) return put({});
    const bool offset = *reason == FailureReason::invalidUtf8;
    describe(Failure(*reason, offset ? std::strtoull(detail.c_str(), nullptr, 10) : 0,
                     offset ? std::string() : detail));
    return put(failureText);
}

// Whether the module stopped for want of memory.
__attribute__((export_name("quenvar_out_of_memory"))) int quenvar_out_of_memory() {
    return outOfMemory ? 1 : 0;
}
}
