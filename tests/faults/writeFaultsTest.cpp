#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "asNobody.h"
#include "conversion/fileJob.h"
#include "conversion/pieceConverter.h"
#include "conversion/reasonText.h"
#include "failingCalls.h"
#include "fakeWindowServices.h"
#include "linux/stateFolder.h"
#include "platform/linux/linuxFileAccess.h"
#include "platform/linux/terminatingSignals.h"
#include "temporaryFolder.h"
#include "window/conversionDialogue.h"

namespace quenvar {
namespace {

using testing::ActionAtCall;
using testing::ArmedFailure;
using testing::CallMoment;
using testing::FailingCall;
using testing::FakeWindowServices;
using testing::readBytes;
using testing::Refused;
using testing::StateFolder;
using testing::SystemRefuses;
using testing::TemporaryFolder;
using Names = std::set<std::string>;

constexpr std::string_view page = "caf\xE9 cr\xE8me";
constexpr std::string_view converted = "caf&eacute; cr&egrave;me\r\n";

// When a test acts on the page, as another program or the system would.
enum class Step {
    afterReading,     // the page was read; nothing is written yet
    whileWriting,     // some of the new content is written
    beforeFinishing,  // the new content is written, and about to take the page's place
};

// A page of the real file access, with something done at one step of its rewrite.
class InterruptedPage final : public PageFile {
  public:
    InterruptedPage(std::unique_ptr<PageFile> real, Step step, std::function<void()> action)
        : real_(std::move(real)), step_(step), action_(std::move(action)) {}

    Result<std::size_t> read(std::span<char> buffer) override { return real_->read(buffer); }
    std::optional<Failure> startReplacing() override {
        act(Step::afterReading);
        return real_->startReplacing();
    }
    std::optional<Failure> write(std::string_view bytes) override {
        std::optional<Failure> failed = real_->write(bytes);
        act(Step::whileWriting);
        return failed;
    }
    std::optional<Failure> abandonReplacing() override { return real_->abandonReplacing(); }
    bool mustFinishAtOnce() const override { return real_->mustFinishAtOnce(); }
    std::optional<Failure> complete() override {
        act(Step::beforeFinishing);
        return real_->complete();
    }
    std::optional<Failure> flushNewContent(SharedFlushes& flushes) override {
        return real_->flushNewContent(flushes);
    }
    std::optional<Failure> takePlace() override { return real_->takePlace(); }
    std::optional<Failure> flushPlace(SharedFlushes& flushes) override {
        return real_->flushPlace(flushes);
    }

  private:
    // Acts once, at its step.
    void act(Step now) {
        if (now != step_ || !action_) return;
        std::exchange(action_, nullptr)();
    }

    std::unique_ptr<PageFile> real_;
    Step step_;
    std::function<void()> action_;
};

class InterruptedFileAccess final : public FileAccess {
  public:
    explicit InterruptedFileAccess(std::function<void()> action, Step step = Step::afterReading)
        : action_(std::move(action)), step_(step) {}

    TextEncoding platformEncoding() const override { return real_.platformEncoding(); }

  protected:
    Result<std::unique_ptr<PageFile>> openFile(
        const std::string& path, const std::optional<EntryIdentity>& expected) override {
        Result<std::unique_ptr<PageFile>> opened = real_.open(path, expected);
        if (!opened) return opened;
        return std::unique_ptr<PageFile>(
            std::make_unique<InterruptedPage>(std::move(*opened), step_, action_));
    }

  private:
    LinuxFileAccess real_;
    std::function<void()> action_;
    Step step_;
};

struct Outcome {
    std::string message;
    std::string reason;
    std::string content;  // what the path holds afterwards; empty when it is a folder
};

Outcome convertWith(const std::string& path, FailingCall failing,
                    std::function<void()> betweenPhases = {}) {
    FakeWindowServices ui;
    InterruptedFileAccess files(std::move(betweenPhases));
    {
        const ArmedFailure armed(failing);
        convertWithDialogue(toReferences, path, ui, files);
    }
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.commandsEnabled);
    return {ui.messages.empty() ? "" : ui.messages[0].text,
            ui.messages.empty() ? "" : ui.messages[0].reason,
            std::filesystem::is_regular_file(path) ? readBytes(path) : ""};
}

// A page of 28 KB in Windows-1252, so that the first 4 KiB written are only part of it.
std::string largePage() {
    std::string text;
    while (text.size() < 28'000) text += "<p>Caf\xE9 cr\xE8me, d\xE9j\xE0 vu, na\xEFve.</p>\n";
    return text;
}

// The text and reason of each message shown.
using Messages = std::vector<std::pair<std::string, std::string>>;

// What a conversion run as the program runs it showed, and how its process ended.
struct ProgramRun {
    Messages messages;
    int endedBy = 0;  // the signal that ended the process, 0 when it ended by itself
};

// Runs `convert` in a process of its own, set up as the program's main sets itself up, with a
// thread started afterwards as the toolkit starts its own. The terminating signals that came
// meanwhile are taken once the conversion is done, as the program's event loop takes them.
ProgramRun runAsTheProgram(const std::function<void(FakeWindowServices&)>& convert) {
    std::array<int, 2> report{};
    if (::pipe(report.data()) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        const int heldSignals = onLinux::setUpSignals();
        std::thread([] {
            for (;;) ::pause();
        }).detach();
        FakeWindowServices ui;
        convert(ui);
        // Other programs that the conversion met end first.
        while (::wait(nullptr) > 0) {
        }
        std::string said;
        for (const testing::ShownMessage& shown : ui.messages) {
            said += shown.text + '\0' + shown.reason + '\0';
        }
        (void)!::write(report[1], said.data(), said.size());
        onLinux::actOnWaitingSignal(heldSignals);
        std::_Exit(0);
    }
    ::close(report[1]);
    std::string said;
    std::array<char, 4096> piece;
    for (ssize_t count; (count = ::read(report[0], piece.data(), piece.size())) > 0;) {
        said.append(piece.data(), static_cast<std::size_t>(count));
    }
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ProgramRun run;
    run.endedBy = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "status " << status;
    for (std::size_t at = 0; at < said.size();) {
        const std::size_t textEnd = said.find('\0', at);
        const std::size_t reasonEnd = said.find('\0', textEnd + 1);
        run.messages.emplace_back(said.substr(at, textEnd - at),
                                  said.substr(textEnd + 1, reasonEnd - textEnd - 1));
        at = reasonEnd + 1;
    }
    return run;
}

// The ways a page is written: by a new file that has no name until it takes the page's, by a new
// file of a name of its own where the file system makes no unnamed files, by a new file where the
// file system cannot exchange names, or where the page stands, when it has a second name: under a
// lease where the system grants one (to root here), else under a watch alone, as on a network file
// system.
enum class Way { unnamedFile, namedFile, noExchange, inPlaceLeased, inPlaceWatched };
constexpr std::array<Way, 2> newFile = {Way::unnamedFile, Way::namedFile};
constexpr std::array<Way, 3> anyNewFile = {Way::unnamedFile, Way::namedFile, Way::noExchange};
constexpr std::array<Way, 4> everyWay = {Way::unnamedFile, Way::namedFile, Way::inPlaceLeased,
                                         Way::inPlaceWatched};
constexpr std::array<Way, 5> reallyEveryWay = {Way::unnamedFile, Way::namedFile, Way::noExchange,
                                               Way::inPlaceLeased, Way::inPlaceWatched};
constexpr std::array<Way, 2> inPlace = {Way::inPlaceLeased, Way::inPlaceWatched};
constexpr std::array<Way, 1> leased = {Way::inPlaceLeased};
constexpr std::array<Way, 1> watched = {Way::inPlaceWatched};

bool writesInPlace(Way way) { return way == Way::inPlaceLeased || way == Way::inPlaceWatched; }

std::string nameOf(Way way) {
    switch (way) {
        case Way::unnamedFile:
            return "unnamed new file";
        case Way::namedFile:
            return "named new file";
        case Way::noExchange:
            return "new file, no exchange of names";
        case Way::inPlaceLeased:
            return "in place, leased";
        case Way::inPlaceWatched:
            return "in place, watched";
    }
    return {};
}

// The file system as `way` needs it, for as long as it lives.
struct FileSystemFor {
    explicit FileSystemFor(Way way) {
        if (way == Way::namedFile) refusal.emplace(Refused::unnamedFiles);
        if (way == Way::noExchange) refusal.emplace(Refused::exchangeOfNames);
        if (way == Way::inPlaceWatched) refusal.emplace(Refused::leases);
    }
    std::optional<SystemRefuses> refusal;
};

// A page in a folder of its own, and another file of the user's beside that folder.
struct Scene {
    TemporaryFolder base;
    std::string folder = base.file("site");
    std::string page() const { return folder + "/page.htm"; }
    std::string otherName() const { return folder + "/other.htm"; }
    std::string movedName() const { return folder + "/moved.htm"; }
    std::string usersFile() const { return base.file("private.txt"); }
    // What another program saw of the page, where it says.
    std::string seenByAnother() const { return base.file("seen by another program"); }
};

constexpr std::string_view usersText = "the user's own file\n";
constexpr std::string_view othersSavedText = "another program's save\n";
constexpr std::string_view othersSecondSaveText = "another program's second save\n";
constexpr std::string_view othersAddedText = "<p>added by another program</p>\n";

// What one of the page's names holds afterwards.
enum class Holds {
    nothing,
    oldPage,
    convertedPage,
    // The new content as far as it was written when another program came: all but the line end
    firstWrite,
    othersSave,
    othersSecondSave,
    othersAddition,              // the old page, then what another program added
    othersAdditionToFirstWrite,  // the first write, then what another program added
    folder,
    linkToUsersFile,
};

std::string contentOf(Holds holds) {
    const std::string old = largePage();
    const std::string rewritten = convertText(old, toReferences, TextEncoding::windows1252);
    switch (holds) {
        case Holds::oldPage:
            return old;
        case Holds::convertedPage:
            return rewritten + "\r\n";
        case Holds::firstWrite:
            return rewritten;
        case Holds::othersSave:
            return std::string(othersSavedText);
        case Holds::othersSecondSave:
            return std::string(othersSecondSaveText);
        case Holds::othersAddition:
            return old + std::string(othersAddedText);
        case Holds::othersAdditionToFirstWrite:
            return rewritten + std::string(othersAddedText);
        default:
            return {};
    }
}

void expectHolds(const Scene& scene, const std::string& name, Holds holds) {
    SCOPED_TRACE(name);
    if (holds == Holds::nothing) {
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(name)));
        return;
    }
    if (holds == Holds::folder) {
        EXPECT_TRUE(std::filesystem::is_directory(name));
        return;
    }
    if (holds == Holds::linkToUsersFile) {
        ASSERT_TRUE(std::filesystem::is_symlink(name));
        EXPECT_EQ(std::filesystem::read_symlink(name), scene.usersFile());
        return;
    }
    // Compared whole, but only the start of a difference is worth showing.
    const std::string held = readBytes(name);
    EXPECT_TRUE(held == contentOf(holds)) << held.size() << " bytes: " << held.substr(0, 60);
}

void saveAsAnotherProgram(const std::string& path, std::string_view text = othersSavedText) {
    const std::string saved = path + ".saving";
    std::ofstream(saved, std::ios::binary) << text;
    std::filesystem::rename(saved, path);
}

void swapForLinkToUsersFile(const Scene& scene) {
    std::filesystem::remove(scene.page());
    std::filesystem::create_symlink(scene.usersFile(), scene.page());
}

// Where a test moves the page's folder to.
constexpr std::string_view movedFolder = "moved";

void moveFolder(Scene& scene) {
    std::filesystem::rename(scene.folder, scene.base.file(movedFolder));
}

// Another program, in a process of its own: it does `work`, which calls `ready` once it got as far
// as this program must wait for; it may go on after, as a program that waits for the page does
// once the page is let go. The process that converts waits for it to end before it reports.
void anotherProgram(const std::function<void(const std::function<void()>& ready)>& work) {
    std::array<int, 2> told{};
    ASSERT_EQ(::pipe(told.data()), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        ::close(told[0]);
        bool toldAlready = false;
        work([&] {
            if (!std::exchange(toldAlready, true)) (void)!::write(told[1], "r", 1);
        });
        std::_Exit(0);
    }
    ::close(told[1]);
    char ready = 0;
    (void)!::read(told[0], &ready, 1);
    ::close(told[0]);
}

// Opens the page as another program does, with `flags`. Where a lease holds it back, the program
// says so, which breaks the lease, then waits for the page.
int openAsAnotherProgram(const std::string& path, int flags, const std::function<void()>& ready) {
    const int opened = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (opened >= 0 || errno != EWOULDBLOCK) return opened;
    ready();
    return ::open(path.c_str(), flags | O_CLOEXEC);
}

// Another program writes `text` into the page, opened with `flags`.
std::function<void(Scene&)> anotherProgramWrites(int flags, std::string_view text) {
    return [flags, text](Scene& scene) {
        anotherProgram([&](const std::function<void()>& ready) {
            const int opened = openAsAnotherProgram(scene.page(), flags, ready);
            (void)!::write(opened, text.data(), text.size());
            ::close(opened);
            ready();
        });
    };
}

// Another program reads the page whole and notes what it read.
void anotherProgramReads(Scene& scene) {
    anotherProgram([&](const std::function<void()>& ready) {
        const int opened = openAsAnotherProgram(scene.page(), O_RDONLY, ready);
        std::string seen;
        std::array<char, 4096> piece;
        for (ssize_t count; (count = ::read(opened, piece.data(), piece.size())) > 0;) {
            seen.append(piece.data(), static_cast<std::size_t>(count));
        }
        ::close(opened);
        const int note =
            ::open(scene.seenByAnother().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        (void)!::write(note, seen.data(), seen.size());
        ::close(note);
        ready();
    });
}

// Another run of Quenvar converts the page through `name`, and notes why it failed.
void anotherRunConvertsThrough(Scene& scene, const std::string& name) {
    anotherProgram([&](const std::function<void()>& ready) {
        LinuxFileAccess files;
        // Back to letters, so that the page it reads, converted as far as this run got, changes.
        const PageOutcome outcome = convertPage({toLetters, Rewriting::onlyChanges}, name, files);
        std::ofstream(scene.seenByAnother())
            << (outcome.failure ? reasonText(outcome.failure->failure) : "no failure");
        ready();
    });
}

void anotherRunConverts(Scene& scene) { anotherRunConvertsThrough(scene, scene.page()); }
void anotherRunConvertsOtherName(Scene& scene) {
    anotherRunConvertsThrough(scene, scene.otherName());
}

// Checks what the conversion of the page `path` of the scene showed and left: its one message,
// which gives the reason, where it failed, with the path of the one file left aside (.quenvar-…)
// where `aside` says what that holds, and the names in the page's folder besides that file and its
// record.
void expectConversion(const Scene& scene, const std::string& path, const ProgramRun& run,
                      std::optional<FailureReason> reason, Holds aside, const Names& names) {
    Names namesAfter = TemporaryFolder::namesIn(scene.folder);
    std::string asidePath;
    if (aside != Holds::nothing) {
        const auto kept =
            std::find_if(namesAfter.begin(), namesAfter.end(),
                         [](const std::string& name) { return name.starts_with(".quenvar-"); });
        ASSERT_NE(kept, namesAfter.end());
        asidePath = scene.folder + "/" + *kept;
        expectHolds(scene, asidePath, aside);
        const bool oldContent = kept->starts_with(".quenvar-old-");
        namesAfter.erase(kept);
        // The old content has its record, so that no later run takes the page for a page.
        const auto record = std::find_if(
            namesAfter.begin(), namesAfter.end(),
            [](const std::string& name) { return name.starts_with(".quenvar-rewrite-"); });
        ASSERT_EQ(record != namesAfter.end(), oldContent);
        if (oldContent) namesAfter.erase(record);
    }
    const std::string text =
        reason ? "Error while writing " + path : "Operation on " + path + " complete.";
    const std::string said = reason ? reasonText(Failure(*reason, 0, asidePath)) : "";
    EXPECT_EQ(run.messages, (Messages{{text, said}}));
    EXPECT_EQ(namesAfter, names);
}

// What a test does to the scene, as another program or the system would.
using SceneAction = std::function<void(Scene&)>;
// An action at a moment inside a system call of the rewrite.
using CallAction = std::pair<CallMoment, SceneAction>;
const std::vector<CallAction> noCalls;

std::vector<CallAction> at(CallMoment moment, SceneAction action) {
    return {{moment, std::move(action)}};
}

std::vector<CallAction> at(CallMoment first, SceneAction firstAction, CallMoment second,
                           SceneAction secondAction) {
    return {{first, std::move(firstAction)}, {second, std::move(secondAction)}};
}

TEST(WriteFaults, EachFaultIsReportedAndLeavesNothingBehind) {
    struct Fault {
        const char* name;
        std::span<const Way> ways;
        FailingCall failing;
        Step step;
        SceneAction action;
        // None when the conversion succeeds. Where a file is left aside, the message gives its
        // path.
        std::optional<FailureReason> reason;
        Holds page;       // what the page's name holds afterwards
        Holds otherName;  // the same for its second name, where it has one
        int endedBy = 0;  // the signal that ends the program after the conversion
        // Other actions, at moments inside system calls of the rewrite.
        std::vector<CallAction> calls = noCalls;
        // What the name the page was moved to holds, where another program moved it.
        Holds moved = Holds::nothing;
        // What the one file left aside (.quenvar-…) holds, where one is.
        Holds aside = Holds::nothing;
        // What another program noted, where it notes anything.
        std::string seenByAnother = {};
    };
    constexpr std::optional<FailureReason> noFailure;
    constexpr FailureReason ioError = FailureReason::inputOutput;
    constexpr FailureReason changed = FailureReason::changedMeanwhile;
    constexpr FailureReason left = FailureReason::leftForAnother;
    constexpr FailureReason othersVersion = FailureReason::othersVersionAside;
    // What another run of Quenvar said of the page.
    const std::string locked = reasonText(Failure(FailureReason::lockedByAnother));
    const auto noAction = [](Scene&) {};
    const auto removePage = [](Scene& scene) { std::filesystem::remove(scene.page()); };
    const auto movePage = [](Scene& scene) {
        std::filesystem::rename(scene.page(), scene.movedName());
    };
    const auto endBy = [](int signal) { return [signal](Scene&) { ::kill(::getpid(), signal); }; };
    const auto save = [](std::string_view text) {
        return [text](Scene& scene) { saveAsAnotherProgram(scene.page(), text); };
    };
    const auto appends = anotherProgramWrites(O_WRONLY | O_APPEND, othersAddedText);
    const auto savesInPlace = anotherProgramWrites(O_WRONLY | O_TRUNC, othersSavedText);
    const Fault faults[] = {
        {"a flush fails", everyWay, FailingCall::fileSync, Step::afterReading, noAction, ioError,
         Holds::oldPage, Holds::oldPage},
        {"renaming the new file fails", anyNewFile, FailingCall::rename, Step::afterReading,
         noAction, ioError, Holds::oldPage, Holds::oldPage},
        {"writing fails part way", everyWay, FailingCall::writePartWay, Step::afterReading,
         noAction, FailureReason::diskFull, Holds::oldPage, Holds::oldPage},
        {"every write is short", reallyEveryWay, FailingCall::shortWrites, Step::afterReading,
         noAction, noFailure, Holds::convertedPage, Holds::convertedPage},
        // The new page is in place, but that it will stay there is not known.
        {"the folder's flush fails", newFile, FailingCall::folderSync, Step::afterReading, noAction,
         ioError, Holds::convertedPage, Holds::convertedPage},
        {"a write into the page fails", inPlace, FailingCall::pageWriteFailsOnce,
         Step::afterReading, noAction, ioError, Holds::oldPage, Holds::oldPage},
        // A page that another program removed or moved is not the user's any more: it is not
        // made again.
        {"the page is removed before it is written", everyWay, FailingCall::none,
         Step::afterReading, removePage, changed, Holds::nothing, Holds::oldPage},
        {"the page is removed while it is written", reallyEveryWay, FailingCall::none,
         Step::beforeFinishing, removePage, changed, Holds::nothing, Holds::oldPage},
        {"the page is moved while it is written", reallyEveryWay, FailingCall::none,
         Step::beforeFinishing, movePage, changed, Holds::nothing, Holds::oldPage, 0, noCalls,
         Holds::oldPage},
        {"the page is removed as the new one takes its name", newFile, FailingCall::none,
         Step::afterReading, noAction, changed, Holds::nothing, Holds::nothing, 0,
         at(CallMoment::namingPage, removePage)},
        {"the page is replaced by a folder", newFile, FailingCall::none, Step::afterReading,
         [](Scene& scene) {
             std::filesystem::remove(scene.page());
             std::filesystem::create_directory(scene.page());
         },
         FailureReason::notAFile, Holds::folder, Holds::folder},
        {"the page is made read-only", everyWay, FailingCall::none, Step::afterReading,
         [](Scene& scene) { ::chmod(scene.page().c_str(), 0444); }, FailureReason::readOnly,
         Holds::oldPage, Holds::oldPage},
        {"the page would grow past the size a file may have", everyWay, FailingCall::none,
         Step::afterReading,
         [](Scene&) {
             const rlimit small{largePage().size(), RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &small);
         },
         FailureReason::tooLarge, Holds::oldPage, Holds::oldPage},
        {"the page is swapped for a link to another file of the user", everyWay, FailingCall::none,
         Step::afterReading, swapForLinkToUsersFile, changed, Holds::linkToUsersFile,
         Holds::oldPage},
        {"the page is swapped for a link as it is opened to be written", inPlace, FailingCall::none,
         Step::afterReading, noAction, changed, Holds::linkToUsersFile, Holds::oldPage, 0,
         at(CallMoment::openingPageForWriting, swapForLinkToUsersFile)},
        {"another program saves the page before it is written", everyWay, FailingCall::none,
         Step::afterReading, save(othersSavedText), changed, Holds::othersSave, Holds::oldPage},
        {"another program saves the page while it is written", anyNewFile, FailingCall::none,
         Step::beforeFinishing, save(othersSavedText), changed, Holds::othersSave,
         Holds::othersSave},
        {"another program writes into the page while it is written", anyNewFile, FailingCall::none,
         Step::beforeFinishing,
         [](Scene& scene) {
             std::ofstream(scene.page(), std::ios::binary | std::ios::app) << othersAddedText;
         },
         changed, Holds::othersAddition, Holds::othersAddition},
        // The save lands after the last look at the page's name: the exchange of names takes it
        // out, and it goes back.
        {"another program saves the page as the new one takes its name", newFile, FailingCall::none,
         Step::afterReading, noAction, changed, Holds::othersSave, Holds::othersSave, 0,
         at(CallMoment::namingPage, save(othersSavedText))},
        // The second save comes in between the exchange and the exchange back: the first is not
        // this run's to remove, and the message names it.
        {"another program saves the page twice as the new one takes its name", newFile,
         FailingCall::none, Step::afterReading, noAction, othersVersion, Holds::othersSecondSave,
         Holds::othersSecondSave, 0,
         at(CallMoment::namingPage, save(othersSavedText), CallMoment::nameExchanged,
            save(othersSecondSaveText)),
         Holds::nothing, Holds::othersSave},
        // Under a lease another program waits: the page is put back as it was before it comes
        // in. Under a watch alone it is not held back, so the rewrite stops where it is, cuts
        // nothing, and keeps the old content aside.
        {"another program adds to the page while it is rewritten", leased, FailingCall::none,
         Step::whileWriting, appends, changed, Holds::othersAddition, Holds::othersAddition},
        {"another program adds to the page while it is rewritten", watched, FailingCall::none,
         Step::whileWriting, appends, left, Holds::othersAdditionToFirstWrite,
         Holds::othersAdditionToFirstWrite, 0, noCalls, Holds::nothing, Holds::oldPage},
        {"another program saves the page where it stands while it is rewritten", leased,
         FailingCall::none, Step::whileWriting, savesInPlace, changed, Holds::othersSave,
         Holds::othersSave},
        {"another program saves the page where it stands while it is rewritten", watched,
         FailingCall::none, Step::whileWriting, savesInPlace, left, Holds::othersSave,
         Holds::othersSave, 0, noCalls, Holds::nothing, Holds::oldPage},
        // A reader stops nothing: a lease it breaks is given up, and writing goes on.
        {"another program reads the page while it is rewritten", inPlace, FailingCall::none,
         Step::whileWriting, anotherProgramReads, noFailure, Holds::convertedPage,
         Holds::convertedPage},
        // The other run fails at once, whatever name it takes, and this one goes on.
        {"another run of Quenvar converts the page while it is rewritten", inPlace,
         FailingCall::none, Step::whileWriting, anotherRunConverts, noFailure, Holds::convertedPage,
         Holds::convertedPage, 0, noCalls, Holds::nothing, Holds::nothing, locked},
        {"another run of Quenvar converts the page through its other name", inPlace,
         FailingCall::none, Step::whileWriting, anotherRunConvertsOtherName, noFailure,
         Holds::convertedPage, Holds::convertedPage, 0, noCalls, Holds::nothing, Holds::nothing,
         locked},
        {"the folder is moved while the page is written", everyWay, FailingCall::none,
         Step::beforeFinishing, moveFolder, noFailure, Holds::convertedPage, Holds::convertedPage},
        {"the folder is moved, then the flush fails", everyWay, FailingCall::fileSync,
         Step::afterReading, moveFolder, ioError, Holds::oldPage, Holds::oldPage},
        {"SIGTERM while the page is written", everyWay, FailingCall::none, Step::whileWriting,
         endBy(SIGTERM), noFailure, Holds::convertedPage, Holds::convertedPage, SIGTERM},
        {"SIGINT while the page is written", everyWay, FailingCall::none, Step::whileWriting,
         endBy(SIGINT), noFailure, Holds::convertedPage, Holds::convertedPage, SIGINT},
        {"SIGHUP while the page is written", everyWay, FailingCall::none, Step::whileWriting,
         endBy(SIGHUP), noFailure, Holds::convertedPage, Holds::convertedPage, SIGHUP},
        {"SIGTERM while the page is written, then the flush fails", newFile, FailingCall::fileSync,
         Step::whileWriting, endBy(SIGTERM), ioError, Holds::oldPage, Holds::oldPage, SIGTERM},
        {"SIGTERM while the page is written, as a write into it fails", inPlace,
         FailingCall::pageWriteFailsOnce, Step::whileWriting, endBy(SIGTERM), ioError,
         Holds::oldPage, Holds::oldPage, SIGTERM},
    };
    for (const Fault& fault : faults) {
        for (const Way way : fault.ways) {
            SCOPED_TRACE(std::string(fault.name) + ", " + nameOf(way));
            Scene scene;
            std::filesystem::create_directory(scene.folder);
            std::ofstream(scene.page(), std::ios::binary) << largePage();
            std::ofstream(scene.usersFile(), std::ios::binary) << usersText;
            if (writesInPlace(way)) {
                std::filesystem::create_hard_link(scene.page(), scene.otherName());
            }
            const Names namesBefore = TemporaryFolder::namesIn(scene.folder);
            const std::string path = scene.page();

            const ProgramRun run = runAsTheProgram([&](FakeWindowServices& ui) {
                InterruptedFileAccess files([&] { fault.action(scene); }, fault.step);
                const FileSystemFor fileSystem(way);
                std::vector<std::unique_ptr<ActionAtCall>> atCalls;
                for (const CallAction& call : fault.calls) {
                    atCalls.push_back(
                        std::make_unique<ActionAtCall>(call.first, [&] { call.second(scene); }));
                }
                const ArmedFailure armed(fault.failing, path);
                convertWithDialogue(toReferences, path, ui, files);
            });

            // The folder was moved in the process that converted the page, not in this one.
            if (!std::filesystem::exists(scene.folder)) scene.folder = scene.base.file(movedFolder);
            Names expectedNames = namesBefore;
            if (fault.page == Holds::nothing) expectedNames.erase("page.htm");
            if (fault.moved != Holds::nothing) expectedNames.insert("moved.htm");
            expectConversion(scene, path, run, fault.reason, fault.aside, expectedNames);
            EXPECT_EQ(run.endedBy, fault.endedBy);
            expectHolds(scene, scene.page(), fault.page);
            if (writesInPlace(way)) expectHolds(scene, scene.otherName(), fault.otherName);
            expectHolds(scene, scene.movedName(), fault.moved);
            if (!fault.seenByAnother.empty()) {
                EXPECT_TRUE(readBytes(scene.seenByAnother()) == fault.seenByAnother)
                    << readBytes(scene.seenByAnother()).substr(0, 80);
            }
            EXPECT_EQ(readBytes(scene.usersFile()), usersText);
        }
    }
}

// Makes the scene's page, holding `content`, a page of `owner`'s that the group `group` may
// write, with a second name, in a folder of root's that the group may write: whether it could.
bool shareInGroup(Scene& scene, std::string_view content, uid_t owner, gid_t group) {
    std::filesystem::create_directory(scene.folder);
    std::ofstream(scene.page(), std::ios::binary) << content;
    std::filesystem::create_hard_link(scene.page(), scene.otherName());
    return ::chown(scene.folder.c_str(), 0, group) == 0 &&
           ::chmod(scene.folder.c_str(), 02775) == 0 &&
           ::chown(scene.page().c_str(), owner, group) == 0 &&
           ::chmod(scene.page().c_str(), 0664) == 0;
}

// A page rewritten where it stands by a user other than root: its owner, whom the system grants a
// lease, or a member of its group, whom it does not, so that the page is only watched. Another
// program that adds to the page meanwhile loses nothing either way.
TEST(WriteFaults, AnotherProgramsAdditionDuringARewriteInPlaceIsKeptWhoeverConverts) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the page to other users";
    const std::optional<testing::Nobody> nobody = testing::nobody();
    if (!nobody) GTEST_SKIP() << "no user nobody or group nogroup";
    struct Case {
        const char* name;
        uid_t owner;
        FailureReason reason;
        Holds page;
        Holds aside;
    };
    const Case cases[] = {
        {"by its owner, under a lease", nobody->user, FailureReason::changedMeanwhile,
         Holds::othersAddition, Holds::nothing},
        {"by a member of its group, under a watch", 0, FailureReason::leftForAnother,
         Holds::othersAdditionToFirstWrite, Holds::oldPage},
    };
    for (const Case& conversion : cases) {
        SCOPED_TRACE(conversion.name);
        Scene scene;
        ASSERT_TRUE(shareInGroup(scene, largePage(), conversion.owner, nobody->group));
        const Names namesBefore = TemporaryFolder::namesIn(scene.folder);

        const ProgramRun run = runAsTheProgram([&](FakeWindowServices& ui) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->group) != 0 ||
                ::setuid(nobody->user) != 0) {
                return;
            }
            InterruptedFileAccess files(
                [&] { anotherProgramWrites(O_WRONLY | O_APPEND, othersAddedText)(scene); },
                Step::whileWriting);
            convertWithDialogue(toReferences, scene.page(), ui, files);
        });

        expectConversion(scene, scene.page(), run, conversion.reason, conversion.aside,
                         namesBefore);
        expectHolds(scene, scene.page(), conversion.page);
        expectHolds(scene, scene.otherName(), conversion.page);
    }
}

// Where the files about a page's rewrite stand: the copy of its old content and the record.
struct RecordBeside {
    std::string copy;
    std::string record;
};

RecordBeside recordIn(const std::string& folder) {
    RecordBeside found;
    for (const std::string& name : TemporaryFolder::namesIn(folder)) {
        if (name.starts_with(".quenvar-old-")) found.copy = folder + "/" + name;
        if (name.starts_with(".quenvar-rewrite-")) found.record = folder + "/" + name;
    }
    return found;
}

// The number on the line `key` of a record's text.
off_t recordedNumber(const std::string& record, const std::string& key) {
    const std::string text = readBytes(record);
    const std::size_t at = text.find("\n" + key + " ");
    return at == std::string::npos ? -1 : std::stoll(text.substr(at + key.size() + 2));
}

// A rewrite where the page stands, ended by SIGKILL at each of its steps, by root on a page of the
// user nobody's, or by nobody as a member of the group of a page of root's. The old content and
// the record stay beside the page, for its owner to read. The next run puts the old content back
// and converts it, as a clean run converts it; where the page was edited after the kill, the next
// run (the window's Retry too) refuses it and names the copy, and putting the old content back by
// hand gives the old page exactly, with the edit kept aside. So it goes for an edit of one byte
// among those of the write under way; that write left new only up to some point, then old, as a
// write cut sooner leaves it, is no edit, and is put back and converted.
TEST(WriteFaults, ARewriteInPlaceKilledAtEachStepIsPutBackByTheNextRun) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the page to other users";
    const std::optional<testing::Nobody> nobody = testing::nobody();
    if (!nobody) GTEST_SKIP() << "no user nobody or group nogroup";
    struct Kill {
        const char* name;
        std::optional<Step> step;
        std::optional<CallMoment> moment;
        bool writeUnderWay;  // whether the record notes a write under way
    };
    const Kill kills[] = {
        {"once the old content is recorded", {}, CallMoment::recordFlushed, false},
        {"after the first write", Step::whileWriting, {}, true},
        {"with the new content written whole", Step::beforeFinishing, {}, true},
        {"once the page is cut at its new end", {}, CallMoment::pageCut, false},
    };
    // What the page holds at the next run: as the kill left it, edited, or as a write cut
    // sooner would have left it (which is no edit).
    enum class Edit {
        none,
        wholePage,
        oneByteOfTheWriteUnderWay,
        writeUnderWayCutInItsMiddle,
        writeUnderWayNotBegun
    };
    const std::pair<Edit, const char*> edits[] = {
        {Edit::none, ""},
        {Edit::wholePage, ", page edited after"},
        {Edit::oneByteOfTheWriteUnderWay, ", a byte of the write under way edited after"},
        {Edit::writeUnderWayCutInItsMiddle, ", the write under way new up to its middle only"},
        {Edit::writeUnderWayNotBegun, ", the write under way not begun"},
    };
    struct Converter {
        const char* name;
        bool member;  // a member of the page's group, else root
    };
    const Converter converters[] = {{"root, the page nobody's", false},
                                    {"nobody, a member of the page's group", true}};
    // Converted to letters, the page is shorter, and is cut at its new end.
    const std::string old = convertText(largePage(), toReferences, TextEncoding::windows1252);
    const std::string wholeEdit = "<p>edited after the kill</p>\n";
    TemporaryFolder clean;
    const std::string cleanPath = clean.write("page.htm", old);
    {
        FakeWindowServices ui;
        LinuxFileAccess files;
        convertWithDialogue(toLetters, cleanPath, ui, files);
    }
    const std::string cleanlyConverted = readBytes(cleanPath);
    ASSERT_NE(cleanlyConverted, old);

    for (const Converter& converter : converters) {
        for (const Kill& kill : kills) {
            for (const auto& [editKind, editName] : edits) {
                const bool inWriteUnderWay = editKind != Edit::none && editKind != Edit::wholePage;
                if (inWriteUnderWay && !kill.writeUnderWay) continue;
                const bool edited =
                    editKind == Edit::wholePage || editKind == Edit::oneByteOfTheWriteUnderWay;
                SCOPED_TRACE(std::string(converter.name) + ", killed " + kill.name + editName);
                Scene scene;
                const uid_t owner = converter.member ? 0 : nobody->user;
                ASSERT_TRUE(shareInGroup(scene, old, owner, nobody->group));
                const Names namesBefore = TemporaryFolder::namesIn(scene.folder);
                const auto asConverter = [&] {
                    return !converter.member ||
                           (::setgroups(0, nullptr) == 0 && ::setgid(nobody->group) == 0 &&
                            ::setuid(nobody->user) == 0);
                };
                const auto killed = [] { ::kill(::getpid(), SIGKILL); };

                const ProgramRun first = runAsTheProgram([&](FakeWindowServices& ui) {
                    if (!asConverter()) return;
                    InterruptedFileAccess files(kill.step ? killed : std::function<void()>(),
                                                kill.step.value_or(Step::afterReading));
                    std::optional<ActionAtCall> atCall;
                    if (kill.moment) atCall.emplace(*kill.moment, killed);
                    convertWithDialogue(toLetters, scene.page(), ui, files);
                });
                ASSERT_EQ(first.endedBy, SIGKILL);
                const RecordBeside left = recordIn(scene.folder);
                ASSERT_FALSE(left.copy.empty());
                ASSERT_FALSE(left.record.empty());
                EXPECT_TRUE(readBytes(left.copy) == old);
                // The page's owner may read them: root gives them to the owner; a member of the
                // page's group gives them that group and the page's permissions.
                for (const std::string& file : {left.copy, left.record}) {
                    struct stat info {};
                    ASSERT_EQ(::stat(file.c_str(), &info), 0);
                    EXPECT_EQ(info.st_uid, nobody->user);
                    EXPECT_EQ(info.st_gid, nobody->group);
                    EXPECT_EQ(info.st_mode & 07777, converter.member ? 0664u : 0600u);
                }
                std::string edit = wholeEdit;
                if (inWriteUnderWay) {
                    const off_t done = recordedNumber(left.record, "done");
                    const off_t to = recordedNumber(left.record, "to");
                    ASSERT_LT(done, to);
                    ASSERT_LE(to, static_cast<off_t>(old.size()));
                    edit = readBytes(scene.page());
                    ASSERT_GE(static_cast<off_t>(edit.size()), to);
                    const auto middle = static_cast<std::size_t>(done + (to - done) / 2);
                    if (editKind == Edit::oneByteOfTheWriteUnderWay) {
                        // A byte neither the old page nor its conversion holds.
                        edit[middle] = '\x01';
                    } else {
                        const std::size_t oldFrom = editKind == Edit::writeUnderWayNotBegun
                                                        ? static_cast<std::size_t>(done)
                                                        : middle;
                        edit.replace(oldFrom, static_cast<std::size_t>(to) - oldFrom, old, oldFrom,
                                     static_cast<std::size_t>(to) - oldFrom);
                    }
                    std::ofstream(scene.otherName(), std::ios::binary | std::ios::in) << edit;
                } else if (edited) {
                    std::ofstream(scene.otherName(), std::ios::binary) << edit;
                }

                const ProgramRun next = runAsTheProgram([&](FakeWindowServices& ui) {
                    if (!asConverter()) return;
                    // The window's Retry meets the same page again.
                    if (edited) ui.answers.push_back([] { return MessageAnswer::retry; });
                    LinuxFileAccess files;
                    convertWithDialogue(toLetters, scene.page(), ui, files);
                });
                if (!edited) {
                    EXPECT_EQ(next.messages,
                              (Messages{{"Operation on " + scene.page() + " complete.", ""}}));
                    EXPECT_TRUE(readBytes(scene.page()) == cleanlyConverted);
                    EXPECT_EQ(TemporaryFolder::namesIn(scene.folder), namesBefore);
                    continue;
                }
                const std::pair<std::string, std::string> refused{
                    "Error while reading " + scene.page(),
                    reasonText(Failure(FailureReason::interruptedAndChanged, 0, left.copy))};
                EXPECT_EQ(next.messages, (Messages{refused, refused}));
                EXPECT_TRUE(readBytes(scene.page()) == edit);

                LinuxFileAccess files;
                const Result<std::string> restored = files.restoreInterrupted(scene.page());
                ASSERT_TRUE(restored);
                EXPECT_TRUE(restored->starts_with(scene.folder + "/.quenvar-changed-"));
                EXPECT_TRUE(readBytes(*restored) == edit);
                EXPECT_TRUE(readBytes(scene.page()) == old);
                Names namesAfter = namesBefore;
                namesAfter.insert(std::filesystem::path(*restored).filename());
                EXPECT_EQ(TemporaryFolder::namesIn(scene.folder), namesAfter);
                EXPECT_EQ(files.restoreInterrupted(scene.page()).failure().reason,
                          FailureReason::noRewriteRecorded);
            }
        }
    }
}

// A page that cannot get the memory it needs fails alone, with its reason, and ends whole: one
// rewritten where it stands is put back as it was without memory to spare, and the page after it
// is cleanlyConverted.
TEST(WriteFaults, APageWithoutMemoryFailsAloneAndEndsWhole) {
    for (const Way way : reallyEveryWay) {
        SCOPED_TRACE(nameOf(way));
        Scene scene;
        std::filesystem::create_directory(scene.folder);
        std::ofstream(scene.page(), std::ios::binary) << largePage();
        if (writesInPlace(way)) std::filesystem::create_hard_link(scene.page(), scene.otherName());
        const std::string next = scene.folder + "/next.htm";
        std::ofstream(next, std::ios::binary) << page;
        const Names namesBefore = TemporaryFolder::namesIn(scene.folder);
        const FileSystemFor fileSystem(way);
        std::optional<SystemRefuses> noMemory;
        InterruptedFileAccess files(
            [&] {
                noMemory.emplace(Refused::memory);
                throw std::bad_alloc();
            },
            Step::whileWriting);
        const PageRequest request{toReferences, Rewriting::onlyChanges};

        const WrittenPage failed = writePage(request, scene.page(), files);
        noMemory.reset();
        LinuxFileAccess plain;
        WrittenPage nextPage = writePage(request, next, plain);
        ASSERT_TRUE(nextPage.written);
        PageBatch written;
        written.add(std::move(nextPage.written));
        const std::vector<PageOutcome> finished = finishPages(written);

        EXPECT_EQ(failed.written, nullptr);
        ASSERT_TRUE(failed.outcome.failure);
        EXPECT_EQ(failed.outcome.failure->phase, Phase::writing);
        EXPECT_EQ(failed.outcome.failure->failure.reason, FailureReason::outOfMemory);
        expectHolds(scene, scene.page(), Holds::oldPage);
        if (writesInPlace(way)) expectHolds(scene, scene.otherName(), Holds::oldPage);
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_FALSE(finished[0].failure);
        EXPECT_EQ(readBytes(next), "caf&eacute; cr&egrave;me");
        EXPECT_EQ(TemporaryFolder::namesIn(scene.folder), namesBefore);
    }
}

// Pages finished together are made durable by one flush of their file system. Where that flush
// fails, each page is flushed on its own: a page fails only where its own flush, or one of its own
// writes, did, and is then as it was, with nothing left beside it. A folder whose flush fails
// holds the new pages, but that they stay is not known.
TEST(WriteFaults, PagesFinishedTogetherFailOnlyWhereTheirOwnFlushFails) {
    struct Case {
        const char* what;
        bool fileSystemFlushFails;
        FailingCall call;
        bool failed;
        bool converted;
    };
    const Case cases[] = {
        {"nothing fails", false, FailingCall::none, false, true},
        {"the file system's flush fails for another program's write", true, FailingCall::none,
         false, true},
        {"one of the new files' own writes failed", false, FailingCall::ownWritesFailed, true,
         false},
        {"the file system's flush fails, and so does each new file's", true, FailingCall::fileSync,
         true, false},
        {"the file system's flush fails, and so does each folder's", true, FailingCall::folderSync,
         true, true},
    };
    constexpr std::array<std::pair<std::string_view, std::string_view>, 3> pages = {{
        {"a.htm", "\xE0"},
        {"sub/b.htm", "\xE9"},
        {"c.htm", "\xF4"},
    }};
    for (const Case& scene : cases) {
        SCOPED_TRACE(scene.what);
        TemporaryFolder folder;
        std::filesystem::create_directory(folder.path() / "sub");
        LinuxFileAccess files;
        PageBatch written(pages.size());
        for (const auto& [name, bytes] : pages) {
            WrittenPage one =
                writePage({toReferences, Rewriting::onlyChanges}, folder.write(name, bytes), files);
            ASSERT_TRUE(one.written);
            written.add(std::move(one.written));
        }
        std::optional<SystemRefuses> fileSystem;
        if (scene.fileSystemFlushFails) fileSystem.emplace(Refused::fileSystemFlush);
        const ArmedFailure armed(scene.call);
        const std::vector<PageOutcome> outcomes = finishPages(written);

        ASSERT_EQ(outcomes.size(), pages.size());
        for (std::size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(pages[i].first);
            EXPECT_EQ(outcomes[i].failure.has_value(), scene.failed);
            if (outcomes[i].failure) {
                EXPECT_EQ(outcomes[i].failure->phase, Phase::writing);
                EXPECT_EQ(outcomes[i].failure->failure.reason, FailureReason::inputOutput);
            }
            const std::string now = readBytes(folder.file(pages[i].first));
            EXPECT_EQ(now == pages[i].second, !scene.converted);
        }
        EXPECT_EQ(folder.names(), (Names{"a.htm", "c.htm", "sub"}));
        EXPECT_EQ(TemporaryFolder::namesIn(folder.path() / "sub"), Names{"b.htm"});
    }
}

// A program ended while it writes a new page leaves the old one and nothing else: killed, because
// the new file has no name yet; ended by a signal that reaches a thread that lets it through,
// because the handler set up at the start removes the new file where it has a name. Killed as the
// new page takes the page's name, it leaves a whole page under a name of its own, the new one or
// the old one: the page's name can only be taken in one step that keeps what it held, and the new
// page needs a name for that step.
TEST(WriteFaults, AProgramEndedWhileWritingLeavesAWholePageAndNothingElse) {
    struct Ending {
        const char* name;
        int signal;
        bool unnamedFiles;
        std::optional<CallMoment> at;  // while the new page is written, where none
        bool pageIsNew = false;        // what the page's name holds; the other is left aside
    };
    const Ending endings[] = {
        {"killed, unnamed new file", SIGKILL, true, {}},
        {"SIGTERM let through, unnamed new file", SIGTERM, true, {}},
        {"SIGTERM let through, named new file", SIGTERM, false, {}},
        {"killed as the new page takes the page's name", SIGKILL, true, CallMoment::namingPage},
        {"killed once the names are exchanged", SIGKILL, true, CallMoment::nameExchanged, true},
        {"SIGTERM let through as the new page takes the page's name", SIGTERM, false,
         CallMoment::namingPage},
    };
    constexpr std::string_view newPage = "<p>the new page</p>\n";
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        TemporaryFolder folder;
        const std::string path = folder.write("page.htm", page);
        std::array<int, 2> writing{};
        ASSERT_EQ(::pipe(writing.data()), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            onLinux::setUpSignals();
            std::optional<SystemRefuses> noUnnamedFiles;
            if (!ending.unnamedFiles) noUnnamedFiles.emplace(Refused::unnamedFiles);
            std::thread([&] {
                // As a library's thread may do.
                sigset_t terminating;
                ::sigemptyset(&terminating);
                for (const int signal : onLinux::terminatingSignals)
                    ::sigaddset(&terminating, signal);
                ::pthread_sigmask(SIG_UNBLOCK, &terminating, nullptr);
                LinuxFileAccess files;
                Result<std::unique_ptr<PageFile>> opened = files.open(path);
                const bool started =
                    opened && !(*opened)->startReplacing() &&
                    !(*opened)->write(ending.at ? std::string(newPage) : std::string(1 << 20, 'x'));
                if (ending.at) {
                    // The parent ends this program at that moment.
                    const ActionAtCall stop(*ending.at, [&] {
                        (void)!::write(writing[1], "w", 1);
                        for (;;) ::pause();
                    });
                    (void)finishAlone(std::move(*opened));
                }
                (void)!::write(writing[1], started ? "w" : "f", 1);
                for (;;) ::pause();
            }).join();
        }
        char written = 0;
        EXPECT_EQ(::read(writing[0], &written, 1), 1);
        EXPECT_EQ(written, 'w');
        ::kill(writer, ending.signal);
        int status = 0;
        ::waitpid(writer, &status, 0);
        ::close(writing[0]);
        ::close(writing[1]);

        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == ending.signal) << status;
        EXPECT_EQ(readBytes(path), ending.pageIsNew ? newPage : page);
        Names names = folder.names();
        EXPECT_EQ(names.erase("page.htm"), 1u);
        if (!ending.at) {
            EXPECT_EQ(names, Names{});
            continue;
        }
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(names.begin()->starts_with(".quenvar-")) << *names.begin();
        EXPECT_EQ(readBytes(folder.path() / *names.begin()), ending.pageIsNew ? page : newPage);
    }
}

TEST(WriteFaults, FolderMountedReadOnlyFailsWhileWritingAndKeepsThePage) {
    TemporaryFolder folder;
    const std::string path = folder.write("page.htm", page);
    const std::string mountPoint = folder.path().string();
    if (::mount(mountPoint.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "no folder can be mounted here";
    }
    const Outcome outcome = convertWith(path, FailingCall::none, [&] {
        ::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
    });
    ::umount(mountPoint.c_str());

    EXPECT_EQ(outcome.message, "Error while writing " + path);
    EXPECT_EQ(outcome.reason, reasonText(Failure(FailureReason::readOnlyDisk)));
    EXPECT_EQ(outcome.content, page);
    EXPECT_EQ(folder.names(), Names{"page.htm"});
}

struct stat statOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

// Converts the page with writes into it failing as armed; the one message shown.
testing::ShownMessage convertFailing(const std::string& path, FailingCall failing) {
    FakeWindowServices ui;
    LinuxFileAccess files;
    {
        const ArmedFailure armed(failing, path);
        convertWithDialogue(toReferences, path, ui, files);
    }
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.commandsEnabled);
    return ui.messages.empty() ? testing::ShownMessage{} : ui.messages[0];
}

// When the page cannot be written at all any more, its old content is kept beside it, and the
// message says where.
TEST(WriteFaults, AHardLinkedPageThatCannotBeWrittenBackKeepsItsOldContentBesideIt) {
    TemporaryFolder folder;
    const std::string path = folder.write("page.htm", largePage());
    std::filesystem::create_hard_link(path, folder.path() / "other.htm");

    const testing::ShownMessage shown = convertFailing(path, FailingCall::pageWritesFail);

    EXPECT_EQ(shown.text, "Error while writing " + path);
    const Names names = folder.names();
    ASSERT_EQ(names.size(), 4u);
    const std::string kept = *names.begin();
    EXPECT_TRUE(kept.starts_with(".quenvar-old-")) << kept;
    // Its record stays beside it, so that no later run takes the page for a page.
    EXPECT_TRUE(std::next(names.begin())->starts_with(".quenvar-rewrite-"));
    EXPECT_EQ(shown.reason, reasonText(Failure(FailureReason::notRestored, 0, folder.file(kept))));
    EXPECT_EQ(readBytes(folder.path() / kept), largePage());
}

// A page rewritten where it stands that the conversion makes shorter is cut at its new end. When
// the flush after that cut fails, the page is put back whole, the part the cut took included.
TEST(WriteFaults, AHardLinkedPageCutShorterIsPutBackWholeWhenItsFlushFails) {
    TemporaryFolder folder;
    const std::string old = convertText(largePage(), toReferences, TextEncoding::windows1252);
    const std::string path = folder.write("page.htm", old);
    std::filesystem::create_hard_link(path, folder.path() / "other.htm");
    FakeWindowServices ui;
    LinuxFileAccess files;
    {
        const ArmedFailure armed(FailingCall::pageSyncFailsOnce, path);
        convertWithDialogue(toLetters, path, ui, files);
    }

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Error while writing " + path);
    EXPECT_EQ(ui.messages[0].reason, reasonText(Failure(FailureReason::inputOutput)));
    EXPECT_TRUE(readBytes(path) == old);
    EXPECT_EQ(folder.names(), (Names{"other.htm", "page.htm"}));
}

// A shared folder: the page belongs to another user and is writable by a group this user is in.
// A new file could not be given its owner, so the page is rewritten where it stands.
TEST(WriteFaults, AGroupMemberRewritesAnotherUsersPageInPlaceAndAFailureIsPutBack) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the page to another user";
    if (!testing::nobody()) GTEST_SKIP() << "no user nobody or group nogroup";
    const gid_t groupId = testing::nobody()->group;
    TemporaryFolder folder;
    ASSERT_EQ(::chown(folder.path().c_str(), 0, groupId), 0);
    ::chmod(folder.path().c_str(), 02775);

    for (const FailingCall failing : {FailingCall::none, FailingCall::pageWriteFailsOnce}) {
        const bool fails = failing != FailingCall::none;
        SCOPED_TRACE(fails ? "a write fails part way" : "no failure");
        const std::string path = folder.write("page.htm", largePage());
        ASSERT_EQ(::chown(path.c_str(), 0, groupId), 0);
        ::chmod(path.c_str(), 0664);
        const ino_t before = statOf(path).st_ino;

        EXPECT_TRUE(testing::asNobody([&] {
            const testing::ShownMessage shown = convertFailing(path, failing);
            return fails ? shown.reason == reasonText(Failure(FailureReason::inputOutput))
                         : shown.style == MessageStyle::information;
        }));

        const struct stat after = statOf(path);
        EXPECT_EQ(after.st_ino, before);
        EXPECT_EQ(after.st_uid, 0u);
        EXPECT_EQ(after.st_gid, groupId);
        EXPECT_EQ(after.st_mode & 07777, 0664u);
        EXPECT_EQ(readBytes(path),
                  fails
                      ? largePage()
                      : convertText(largePage(), toReferences, TextEncoding::windows1252) + "\r\n");
        EXPECT_EQ(folder.names(), Names{"page.htm"});
    }
}

// Where the folder refuses new files, the old content is kept aside in the user's state folder,
// which survives a restart.
TEST(WriteFaultsUnprivileged, AFolderThatRefusesNewFilesKeepsThePageWhenAWriteFailsPartWay) {
    if (::geteuid() == 0) GTEST_SKIP() << "runs as an unprivileged user";
    TemporaryFolder folder;
    const StateFolder state(true);
    const std::string path = folder.write("page.htm", largePage());
    ::chmod(folder.path().c_str(), 0555);

    const testing::ShownMessage shown = convertFailing(path, FailingCall::pageWriteFailsOnce);

    EXPECT_EQ(shown.text, "Error while writing " + path);
    EXPECT_EQ(shown.reason, reasonText(Failure(FailureReason::inputOutput)));
    EXPECT_EQ(readBytes(path), largePage());
    EXPECT_EQ(folder.names(), Names{"page.htm"});
    EXPECT_EQ(state.names(), Names{});
}

// A page is rewritten where it stands only once its old content is recorded where a restart
// leaves it: without a state folder, a folder that refuses new files leaves the page as it was.
TEST(WriteFaultsUnprivileged, FolderMadeReadOnlyStillLetsTheFileBeRewrittenInPlace) {
    if (::geteuid() == 0) GTEST_SKIP() << "runs as an unprivileged user";
    for (const bool stateFolder : {true, false}) {
        SCOPED_TRACE(stateFolder ? "with a state folder" : "without one");
        TemporaryFolder folder;
        const StateFolder state(stateFolder);
        const std::string path = folder.write("page.htm", page);
        const Outcome outcome =
            convertWith(path, FailingCall::none, [&] { ::chmod(folder.path().c_str(), 0555); });

        if (stateFolder) {
            EXPECT_EQ(outcome.message, "Operation on " + path + " complete.");
            EXPECT_EQ(outcome.content, converted);
        } else {
            EXPECT_EQ(outcome.message, "Error while writing " + path);
            EXPECT_EQ(outcome.reason, reasonText(Failure(FailureReason::cannotRewrite)));
            EXPECT_EQ(outcome.content, page);
        }
        EXPECT_EQ(folder.names(), Names{"page.htm"});
        EXPECT_EQ(state.names(), Names{});
    }
}

}  // namespace
}  // namespace quenvar
