// The least that rewriting every page of a site durably and atomically costs, for the site
// benchmark to measure the command against: each page read and written to a new file beside it,
// a batch of new files flushed together (one flush of their file system), then each renamed over
// its page, and the whole flushed once more at the end, for the renames. THREADS threads take
// batches in turn, as the command's jobs do. Converts nothing.
//
//   quenvar_bench_floor SITE THREADS

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t batchSize = 32;  // as the command's batches
constexpr std::size_t pieceSize = std::size_t{256} << 10;

bool writeAll(int file, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(file, bytes, size);
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Copies `page` into a new file beside it, read and written in pieces; the new file's name, or
// an empty one where something failed.
std::string copyBeside(const std::string& page, std::vector<char>& piece) {
    const int in = ::open(page.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return {};
    std::string temporary = std::filesystem::path(page).parent_path().string() + "/.floor-XXXXXX";
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    bool copied = out >= 0;
    for (ssize_t count; copied && (count = ::read(in, piece.data(), piece.size())) != 0;) {
        copied = count > 0 && writeAll(out, piece.data(), static_cast<std::size_t>(count));
    }
    ::close(in);
    if (out < 0) return {};
    if (::close(out) != 0 || !copied) {
        ::unlink(temporary.c_str());
        return {};
    }
    return temporary;
}

bool rewriteBatch(const std::vector<std::string>& pages, std::size_t first, std::size_t end,
                  std::vector<char>& piece) {
    std::vector<std::string> copies;
    for (std::size_t page = first; page < end; ++page) {
        copies.push_back(copyBeside(pages[page], piece));
        if (copies.back().empty()) return false;
    }
    const int any = ::open(copies.front().c_str(), O_RDONLY | O_CLOEXEC);
    const bool flushed = any >= 0 && ::syncfs(any) == 0;
    if (any >= 0) ::close(any);
    bool renamed = flushed;
    for (std::size_t page = first; page < end; ++page) {
        renamed = renamed && ::rename(copies[page - first].c_str(), pages[page].c_str()) == 0;
    }
    return renamed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::atoi(argv[2]) < 1) {
        std::fprintf(stderr, "usage: %s SITE THREADS\n", argv[0]);
        return 2;
    }
    std::vector<std::string> pages;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
        if (entry.is_regular_file() && entry.path().extension().string().starts_with(".htm")) {
            pages.push_back(entry.path().string());
        }
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < std::atoi(argv[2]); ++thread) {
        threads.emplace_back([&] {
            std::vector<char> piece(pieceSize);
            for (std::size_t first; (first = next.fetch_add(batchSize)) < pages.size();) {
                const std::size_t end = std::min(first + batchSize, pages.size());
                if (!rewriteBatch(pages, first, end, piece)) failed = true;
            }
        });
    }
    threads.clear();
    const int site = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool flushed = site >= 0 && ::syncfs(site) == 0;
    if (failed || !flushed) {
        std::fprintf(stderr, "%s: a page could not be rewritten\n", argv[0]);
        return 1;
    }
    return 0;
}
