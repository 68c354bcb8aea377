#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/failure.h"
#include "platform/entryIdentity.h"
#include "platform/fileAccess.h"

namespace quenvar {

// What one step of a batch flushes once for all of its pages (PageFile::flushNewContent,
// flushPlace): a whole disk, by its number, whose one flush makes every new file on it durable,
// and whether that flush succeeded; a folder, by its identity, that several new pages are in, and
// what its flush gave. A page alone in its batch shares nothing, and is flushed on its own, which
// asks the least of the disk.
struct SharedFlushes {
    explicit SharedFlushes(bool severalPages) : shared(severalPages) {}

    bool shared;
    std::map<std::uint64_t, bool> disks;
    std::map<EntryIdentity, std::optional<Failure>> folders;
};

// Pages whose new contents take their places together, so that the disk does the work of all of
// them at once: every new content is complete and on its way to the disk before the first is
// flushed, one flush of each disk then makes all of them durable, every page takes its place, and
// one flush of each folder makes the places durable. The window's page is a batch of one.
class PageBatch {
  public:
    // Room for `pages` pages, taken now: adding them takes no more memory.
    explicit PageBatch(std::size_t pages = 1);

    // Takes a page whose new content is written whole.
    void add(std::unique_ptr<PageFile> page);
    // Puts the new content of every page in its place (PageFile): what failed for each, in the
    // order they were added. The batch is empty again.
    std::vector<std::optional<Failure>> finish();

  private:
    // Takes `step` for each page that no step has failed yet.
    template <typename Step>
    void takeStep(Step step);

    std::vector<std::unique_ptr<PageFile>> pages_;
    std::vector<std::optional<Failure>> failures_;
};

// Puts a page's new content in its place: a batch of one.
std::optional<Failure> finishAlone(std::unique_ptr<PageFile> page);

}  // namespace quenvar
