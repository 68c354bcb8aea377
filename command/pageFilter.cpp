#include "command/pageFilter.h"

#include <vector>

#include "command/commandTexts.h"
#include "conversion/fileJob.h"

namespace quenvar {
namespace {

// How much of the page is read or written at a time.
constexpr std::size_t pieceSize = std::size_t{64} << 10;

// Standard input, read to its end into a scratch file.
Result<std::unique_ptr<ScratchFile>> spoolStandardInput(CommandInput& input) {
    Result<std::unique_ptr<ScratchFile>> spool = input.makeScratchFile();
    if (!spool) return spool;
    std::vector<char> piece(pieceSize);
    for (;;) {
        const Result<std::size_t> count = input.readStandardInput(piece);
        if (!count) return count.failure();
        if (*count == 0) return spool;
        if (auto failure = (*spool)->append({piece.data(), *count})) return *failure;
    }
}

// The file access of a filter: whatever it is called, the page it opens is the one that came on
// standard input. Its new content is kept in a scratch file of its own; once finished, it stands
// for the page.
class FilterFileAccess final : public FileAccess {
  public:
    FilterFileAccess(ScratchFile& page, CommandInput& input, TextEncoding platformEncoding)
        : page_(page), input_(input), platformEncoding_(platformEncoding) {}

    TextEncoding platformEncoding() const override { return platformEncoding_; }

    // What the filter writes out: the new content where one was finished, else the page as it
    // came.
    ScratchFile& result() const { return finished_ ? *newContent_ : page_; }

  protected:
    Result<std::unique_ptr<PageFile>> openFile(const std::string&,
                                               const std::optional<EntryIdentity>&) override {
        return std::unique_ptr<PageFile>(std::make_unique<Opened>(*this));
    }

  private:
    class Opened final : public PageFile {
      public:
        explicit Opened(FilterFileAccess& access) : access_(access) {}

        Result<std::size_t> read(std::span<char> buffer) override {
            const Result<std::size_t> count = access_.page_.readAt(readFrom_, buffer);
            if (count) readFrom_ += *count;
            return count;
        }
        std::optional<Failure> startReplacing() override {
            readFrom_ = 0;
            access_.finished_ = false;
            if (access_.newContent_) return access_.newContent_->clear();
            Result<std::unique_ptr<ScratchFile>> made = access_.input_.makeScratchFile();
            if (!made) return made.failure();
            access_.newContent_ = std::move(*made);
            return std::nullopt;
        }
        std::optional<Failure> write(std::string_view bytes) override {
            return access_.newContent_->append(bytes);
        }
        // The new content stays in its scratch file until it is written out: nothing to flush.
        std::optional<Failure> complete() override { return std::nullopt; }
        std::optional<Failure> flushNewContent(SharedFlushes&) override { return std::nullopt; }
        std::optional<Failure> takePlace() override {
            access_.finished_ = true;
            return std::nullopt;
        }
        std::optional<Failure> flushPlace(SharedFlushes&) override { return std::nullopt; }
        // The page as it came is untouched, whatever the new content holds.
        std::optional<Failure> abandonReplacing() override { return std::nullopt; }

      private:
        FilterFileAccess& access_;
        std::uint64_t readFrom_ = 0;
    };

    ScratchFile& page_;
    CommandInput& input_;
    const TextEncoding platformEncoding_;
    std::unique_ptr<ScratchFile> newContent_;
    bool finished_ = false;
};

// Copies the whole of `file` to the standard output; false where it cannot be read or written.
bool writeOut(ScratchFile& file, Console& console) {
    std::vector<char> piece(pieceSize);
    for (std::uint64_t at = 0;;) {
        const Result<std::size_t> count = file.readAt(at, piece);
        if (!count) return false;
        if (*count == 0) return true;
        if (!console.writeOut({piece.data(), *count})) return false;
        at += *count;
    }
}

}  // namespace

ExitStatus filterPage(const Arguments& arguments, CommandSystem& system) {
    const std::string name =
        arguments.stdinName.empty() ? std::string(standardInputPath) : arguments.stdinName;
    Console& console = system.console;
    const auto failed = [&](Phase phase, const Failure& failure) {
        (void)console.writeError(commandTexts::failureLine(phase, name, failure));
        return ExitStatus::failed;
    };
    const Result<std::unique_ptr<ScratchFile>> page = spoolStandardInput(system.input);
    if (!page) return failed(Phase::reading, page.failure());
    FilterFileAccess files(**page, system.input, system.files.platformEncoding());
    const bool checks = arguments.runMode == RunMode::check;
    // The name given to standard input tells an XML page, as a file's name does.
    const PageOutcome outcome = convertPage({arguments.mode,
                                             checks ? Rewriting::checkOnly : Rewriting::onlyChanges,
                                             {arguments.characters, arguments.numeric}},
                                            name, files);
    if (outcome.failure) return failed(outcome.failure->phase, outcome.failure->failure);
    // Asked to end while the page was converted: nothing is written.
    if (system.stop.requested() && system.stop.signal() != 0) {
        return stoppedBySignal(system.stop.signal());
    }
    if (checks && !outcome.changed) return ExitStatus::allDone;
    console.markOutput();
    const std::string listed = name + (arguments.nulSeparated ? std::string(1, '\0') : "\n");
    const bool written = checks ? console.writeOut(listed) : writeOut(files.result(), console);
    if (!written) {
        // Never half a page, where what was written can be taken back.
        (void)console.takeBackOutput();
        (void)console.writeError(commandTexts::outputLost());
        return ExitStatus::failed;
    }
    return checks ? ExitStatus::pagesToChange : ExitStatus::allDone;
}

}  // namespace quenvar
