// Runs the whole file job on arbitrary file contents, as the window and as the command ask it: it
// must never crash; a file whose encoding is accepted is rewritten as the reference conversion of
// its bytes as a page, plus CR LF for the window, and the command leaves a file untouched when
// that conversion changes nothing; a file that is refused is never rewritten, and an XML page is
// refused for its DOCTYPE only where it would be given named references.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conversion/encodingDetector.h"
#include "conversion/fileJob.h"
#include "platform/linux/linuxFileAccess.h"
#include "referencePageConversion.h"
#include "temporaryFolder.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "file job: %s\n", what);
    std::abort();
}

// A page that begins with an XML declaration, after a UTF-8 byte order mark if any, is XML.
bool beginsAsXml(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return bytes.size() > 5 && bytes.starts_with("<?xml") &&
           std::string_view(" \t\r\n").find(bytes[5]) != std::string_view::npos;
}

ino_t inodeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) fail("the page is gone");
    return info.st_ino;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quenvar;
    if (size == 0) return 0;
    // The first byte chooses the direction, the front-end and, for the command, the characters;
    // the rest is the file.
    const Mode mode = (data[0] & 1) != 0 ? toReferences : toLetters;
    const bool asWindow = (data[0] & 2) != 0;
    const CharacterChoice characters =
        asWindow
            ? CharacterChoice{}
            : CharacterChoice{static_cast<CharacterSet>((data[0] >> 2) % 3), (data[0] & 0x10) != 0};
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    static const testing::TemporaryFolder folder;
    const std::string path = folder.write("page.htm", bytes);
    const ino_t inodeBefore = inodeOf(path);
    LinuxFileAccess files;
    const PageRequest request{
        mode, asWindow ? Rewriting::alwaysWithLineEnd : Rewriting::onlyChanges, characters};
    const PageOutcome outcome = convertPage(request, path, files);

    const std::string after = testing::readBytes(path);
    if (const Result<TextEncoding> encoding = identifyEncoding(bytes, files.platformEncoding())) {
        const bool xml = beginsAsXml(bytes);
        const std::string converted =
            testing::referencePageConversion(bytes, mode, *encoding, xml, characters);
        if (outcome.failure && outcome.failure->failure.reason == FailureReason::xmlWithoutNames) {
            // Where the conversion by name is the one by number, no name is written.
            const CharacterChoice byNumber{characters.set, true};
            if (!xml || mode != toReferences ||
                converted ==
                    testing::referencePageConversion(bytes, mode, *encoding, xml, byNumber)) {
                fail("a page was refused for the names it would not be given");
            }
            if (outcome.failure->phase != Phase::reading) fail("no reading error");
            if (after != bytes) fail("a refused XML page was rewritten");
            if (folder.names().size() != 1) fail("something was left in the folder");
            return 0;
        }
        if (outcome.failure) fail("an accepted file failed");
        if (after != converted + (asWindow ? "\r\n" : "")) {
            fail("the rewritten file is not the converted text");
        }
        if (outcome.changed != (after != bytes || asWindow)) fail("the outcome misses a change");
        if (!outcome.changed && inodeOf(path) != inodeBefore)
            fail("an unchanged page was replaced");
    } else {
        if (!outcome.failure || outcome.failure->phase != Phase::reading) fail("no reading error");
        if (after != bytes) fail("a refused file was rewritten");
    }
    if (folder.names().size() != 1) fail("something was left in the folder");
    return 0;
}
