// Runs the whole file job on arbitrary file contents, as the window and as the command ask it: it
// must never crash; a file whose encoding is accepted is rewritten as the reference conversion of
// its bytes, plus CR LF for the window, and the command leaves a file untouched when that
// conversion changes nothing; a file that is refused is never rewritten.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "conversion/encodingDetector.h"
#include "conversion/fileJob.h"
#include "platform/linux/linuxFileAccess.h"
#include "referenceConversion.h"
#include "temporaryFolder.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "file job: %s\n", what);
    std::abort();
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
    // The first byte chooses the direction and the front-end; the rest is the file.
    const Mode mode = (data[0] & 1) != 0 ? toReferences : toLetters;
    const bool asWindow = (data[0] & 2) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    static const testing::TemporaryFolder folder;
    const std::string path = folder.write("page.htm", bytes);
    const ino_t inodeBefore = inodeOf(path);
    LinuxFileAccess files;
    const PageRequest request{mode,
                              asWindow ? Rewriting::alwaysWithLineEnd : Rewriting::onlyChanges};
    const PageOutcome outcome = convertPage(request, path, files);

    const std::string after = testing::readBytes(path);
    if (const Result<TextEncoding> encoding = identifyEncoding(bytes, files.platformEncoding())) {
        if (outcome.failure) fail("an accepted file failed");
        const std::string converted = testing::referenceConversion(bytes, mode, *encoding);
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
