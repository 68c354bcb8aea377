#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "conversion/fileJob.h"
#include "conversion/reasonText.h"
#include "fakeWindowServices.h"
#include "platform/pathSeparator.h"
// From the platform folder the build chose.
#include "platformFileAccess.h"
#include "temporaryFolder.h"
#include "window/conversionDialogue.h"

namespace quenvar::testing {

// A page that the window's job refuses, the phase it stops in, and why.
struct FailingPage {
    const char* name;
    std::function<std::string(TemporaryFolder&)> prepare;  // returns the path to convert
    Phase phase;
    Failure failure;
};

// The pages every platform's job refuses, whatever its file access.
inline std::vector<FailingPage> pagesEveryPlatformRefuses() {
    using std::string_literals::operator""s;
    const Failure missing{FailureReason::missing};
    const Failure notAFile{FailureReason::notAFile};
    const Failure wideEncoding{FailureReason::wideEncoding};
    // Longer than the job reads at once, and valid UTF-8 after its mark.
    static const std::string longHead =
        "\xEF\xBB\xBF" + std::string((std::size_t{2} << 20) - 3, 'a');
    return {
        {"missing file", [](auto& f) { return f.file("missing.htm"); }, Phase::reading, missing},
        {"empty path", [](auto&) { return std::string(); }, Phase::reading, missing},
        {"missing folder",
         [](auto& f) { return f.file(std::string("gone") + pathSeparator + "page.htm"); },
         Phase::reading, missing},
        {"folder",
         [](auto& f) {
             std::filesystem::create_directory(f.path() / "sub");
             return f.file("sub");
         },
         Phase::reading, notAFile},
        {"device", [](auto&) { return deviceName; }, Phase::reading, notAFile},
        {"UTF-16 page", [](auto& f) { return f.write("wide.htm", "\xFF\xFEh\0\xE9\0"s); },
         Phase::reading, wideEncoding},
        {"UTF-16 page without a byte order mark",
         [](auto& f) { return f.write("wide.htm", "<\0p\0>\0c\0a\0f\0\xE9\0"s); }, Phase::reading,
         wideEncoding},
        {"UTF-32 page without a byte order mark",
         [](auto& f) { return f.write("wide.htm", "\0\0\0c\0\0\0a\0\0\0f\0\0\0\xE9"s); },
         Phase::reading, wideEncoding},
        {"UTF-8 mark on other bytes",
         [](auto& f) {
             return f.write("bad.htm",
                            "\xEF\xBB\xBF"
                            "d\xE9j\xE0");
         },
         Phase::reading, Failure(FailureReason::invalidUtf8, 4)},
        {"UTF-8 mark, other bytes only far into a long page",
         [](auto& f) { return f.write("late.htm", longHead + "\xE9"); }, Phase::reading,
         Failure(FailureReason::invalidUtf8, 2097152)},
        // Pages that a browser reads otherwise than as the text they would be converted to.
        {"binary file",
         [](auto& f) {
             return f.write("img.html",
                            "\x7F"
                            "ELF\x02\x01\0\0\xE9"s);
         },
         Phase::reading, Failure(FailureReason::binaryData)},
        {"a stray NUL byte, which made no binary file before",
         [](auto& f) { return f.write("page.htm", "<p>caf\xE9\0cr\xE8me</p>"s); }, Phase::reading,
         Failure(FailureReason::binaryData)},
        {"a page in a charset not converted",
         [](auto& f) {
             return f.write("ru.html",
                            "<meta charset=\"windows-1251\">\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0");
         },
         Phase::reading, Failure(FailureReason::foreignCharset, 0, "windows-1251")},
        {"an XML page without a DOCTYPE that gives the names",
         [](auto& f) { return f.write("page.xhtml", "<html><p>\xC3\xA9t\xC3\xA9</p></html>"); },
         Phase::reading, Failure(FailureReason::xmlWithoutNames)},
        {"an XML page by its declaration, with a DOCTYPE that gives none",
         [](auto& f) {
             return f.write("page.htm",
                            "<?xml version=\"1.0\"?><!DOCTYPE html><html>\xC3\xA9</html>");
         },
         Phase::reading, Failure(FailureReason::xmlWithoutNames)},
        {"a long XML page whose only letter lies far in",
         [](auto& f) {
             return f.write("long.xml",
                            "<a>" + std::string((std::size_t{2} << 20), 'x') + "\xE9</a>");
         },
         Phase::reading, Failure(FailureReason::xmlWithoutNames)},
        {"read-only file",
         [](auto& f) {
             const std::string path = f.write("locked.htm", "\xE9t\xE9");
             makeReadOnly(path);
             return path;
         },
         Phase::writing, Failure(FailureReason::readOnly)},
    };
}

// The one message that the window's job showed for a page it refused: the phase and the reason,
// with the buttons held while it was up and given back after.
inline void expectOneFailure(const FakeWindowServices& ui, const std::string& path, Phase phase,
                             const Failure& failure) {
    ASSERT_EQ(ui.messages.size(), 1u);
    const ShownMessage& shown = ui.messages.front();
    const std::string word = phase == Phase::reading ? "reading" : "writing";
    EXPECT_EQ(shown.text, "Error while " + word + " " + path);
    EXPECT_EQ(shown.reason, reasonText(failure));
    EXPECT_EQ(shown.style, MessageStyle::critical);
    EXPECT_EQ(shown.title, "IO Error");
    EXPECT_FALSE(shown.commandsEnabled);
    EXPECT_TRUE(ui.commandsEnabled);
    EXPECT_FALSE(ui.busy);
}

// Converts each page as the window does, through `files`: each fails with its phase and reason,
// and leaves its folder and its bytes as they were. `afterEach` runs once each is converted.
inline void expectEachRefusedAsItWas(
    FileAccess& files, const std::vector<FailingPage>& pages,
    const std::function<void(const std::string&)>& afterEach = {}) {
    for (const FailingPage& page : pages) {
        SCOPED_TRACE(page.name);
        TemporaryFolder here;
        const std::string path = page.prepare(here);
        const std::set<std::string> namesBefore = here.names();
        const bool isFile = std::filesystem::is_regular_file(fromUtf8(path));
        const std::string before = isFile ? readBytes(path) : "";
        FakeWindowServices ui;

        convertWithDialogue(toReferences, path, ui, files);

        expectOneFailure(ui, path, page.phase, page.failure);
        if (afterEach) afterEach(path);
        EXPECT_EQ(here.names(), namesBefore);
        if (isFile) {
            EXPECT_EQ(readBytes(path), before);
        }
    }
}

}  // namespace quenvar::testing
