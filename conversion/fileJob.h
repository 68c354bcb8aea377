#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversion/characterSet.h"
#include "conversion/mode.h"
#include "platform/fileAccess.h"
#include "platform/pageBatch.h"

namespace quenvar {

// What a front-end asks of each page.
enum class Rewriting {
    // Every page is rewritten, and ends with one more CR LF than its converted text: the window's
    // way since its first version.
    alwaysWithLineEnd,
    // A page is rewritten only where its converted text differs, and nothing is appended, so that
    // converting it again changes nothing.
    onlyChanges,
    // Nothing is written: the outcome only says whether the page would change.
    checkOnly,
};

struct PageRequest {
    Mode mode;
    Rewriting rewriting;
    // The characters converted, and how their references are written. Named references
    // (&eacute;) an XML page may hold only where its DOCTYPE gives the HTML names: such a page that
    // would be given one is refused.
    CharacterChoice characters = {};
};

// The step a failure stopped in: before anything was written, or from then on.
enum class Phase { reading, writing };

struct PageFailure {
    Phase phase;
    Failure failure;
};

// What came of one page: whether its content changed (or, when only checked, would change), or
// the failure that stopped it, after which the page is as it was.
struct PageOutcome {
    bool changed = false;
    std::optional<PageFailure> failure;
    // No page at all: a binary file that a walk through folders met, and passes by. The job
    // refuses a binary file (FailureReason::binaryData); a front-end that walks folders says so.
    bool notAPage = false;
};

// A page after its first step. When `written` holds the page, its new content is written beside
// it and waits to take the page's place, alone (finishPage) or in a batch (finishPages);
// otherwise `outcome` is final, also for a page rewritten where it stands, which is finished at
// once (PageFile::mustFinishAtOnce).
struct WrittenPage {
    PageOutcome outcome;
    std::unique_ptr<PageFile> written;
};

// The conversion of one page on disk, in two steps, so that a front-end converting many pages can
// finish several together: writePage reads the page, shows it to a PageSurvey (its encoding, its
// markup, XML by its name or its declaration, and whether it is refused or changes), converts it
// as a page (PageConverter: its raw text kept) and writes the new content;
// finishPage puts that content in the page's place once it is on disk, and finishPages does so
// for the pages of a batch, letting the disk flush them together. A page found in a walk through
// folders is opened only if it is still the file `expected` that the walk found
// (FileAccess::open).
WrittenPage writePage(const PageRequest& request, const std::string& path, FileAccess& files,
                      const std::optional<EntryIdentity>& expected = {});
PageOutcome finishPage(std::unique_ptr<PageFile> written);
std::vector<PageOutcome> finishPages(PageBatch& written);

// Both steps at once.
PageOutcome convertPage(const PageRequest& request, const std::string& path, FileAccess& files);

}  // namespace quenvar
