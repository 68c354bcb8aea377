// Runs the whole file job on arbitrary file contents: it must never crash; a file whose encoding
// is accepted is rewritten as the reference conversion of its bytes plus CR LF (so the same bytes
// plus CR LF when nothing in it converts), and a file that is refused is never rewritten.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "conversion/fileJob.h"
#include "conversion/textEncoding.h"
#include "fakeWindowServices.h"
#include "platform/posix/posixFileAccess.h"
#include "referenceConversion.h"
#include "temporaryFolder.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "file job: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quenvar;
    if (size == 0) return 0;
    // The first byte chooses the direction; the rest is the file.
    const Mode mode = (data[0] & 1) != 0 ? toReferences : toLetters;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    static const testing::TemporaryFolder folder;
    const std::string path = folder.write("page.htm", bytes);
    testing::FakeWindowServices ui;
    PosixFileAccess files;
    change(mode, path, ui, files);

    const std::string after = testing::readBytes(path);
    if (ui.messages.size() != 1 || !ui.commandsEnabled || ui.busy) fail("one message, then ready");
    if (const Result<TextEncoding> encoding = identifyEncoding(bytes, files.platformEncoding())) {
        if (ui.messages[0].style != MessageStyle::information) fail("an accepted file failed");
        if (after != testing::referenceConversion(bytes, mode, *encoding) + "\r\n") {
            fail("the rewritten file is not the converted text plus CR LF");
        }
    } else {
        if (ui.messages[0].text != "Error while reading " + path) fail("no reading error");
        if (after != bytes) fail("a refused file was rewritten");
    }
    if (folder.names().size() != 1) fail("something was left in the folder");
    return 0;
}
