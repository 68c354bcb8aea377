// The whole file job on real files, beside the least any safe rewrite costs (copy to a new file,
// flush, rename, flush the folder), and the job's peak memory measured in a child process.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/frenchText.h"
#include "conversion/fileJob.h"
#include "platform/posix/posixFileAccess.h"

namespace {

using quenvar::bench::Form;
using quenvar::bench::Prose;

constexpr std::size_t bigSize = 64 * 1024 * 1024;
constexpr double mebibyte = 1024.0 * 1024.0;

// The same seeds as the conversion benchmarks, so both measure the same text.
constexpr std::uint64_t asciiSeed = 2;
constexpr std::uint64_t denseSeed = 3;

struct Sample {
    std::string name;
    std::string path;
    std::string content;  // what the file holds before each run
};

// Window services that show nothing and remember the last failure message.
class SilentWindow final : public quenvar::WindowServices {
  public:
    std::string failure;

    std::string getTitle() const override { return std::string(quenvar::programTitle); }
    void setTitle(std::string_view) override {}
    void setCommandsEnabled(bool) override {}
    void setBusyCursor(bool) override {}
    quenvar::MessageAnswer showMessage(const quenvar::Message& message) override {
        if (message.style == quenvar::MessageStyle::critical) failure = message.text;
        return quenvar::MessageAnswer::ok;
    }
    std::string commandLineText() const override { return {}; }
    quenvar::TwipSize screenSize() const override { return {0, 0}; }
    quenvar::TwipSize windowSize() const override { return {0, 0}; }
    void moveWindow(double, double) override {}
    std::optional<std::string> chooseFileToOpen(std::string_view) override { return {}; }
    void showFace(quenvar::Picture, quenvar::Face) override {}
    quenvar::TwipSize pictureSize(quenvar::Picture) const override { return {0, 0}; }
    void closeMainWindow() override {}
};

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool readAll(int descriptor, std::string& into) {
    std::size_t filled = 0;
    while (filled < into.size()) {
        const ssize_t count = ::read(descriptor, into.data() + filled, into.size() - filled);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        filled += static_cast<std::size_t>(count);
    }
    return true;
}

bool syncFolder(const std::string& folder) {
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return false;
    const bool synced = ::fsync(directory) == 0;
    return ::close(directory) == 0 && synced;
}

// Puts the sample back on disk, flushed, so that every timed run starts from the same state:
// the file's pages cached and nothing left to write.
bool restore(const Sample& sample) {
    const int file = ::open(sample.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) return false;
    const bool written = writeAll(file, sample.content) && ::fsync(file) == 0;
    return ::close(file) == 0 && written;
}

// The least a safe rewrite does, in plain POSIX calls: read the file whole, write it to a new
// file beside it, flush that, rename it over the old one, and flush the folder.
bool copyAndRename(const std::string& path, const std::string& folder) {
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat info {};
    std::string bytes;
    bool read = ::fstat(in, &info) == 0;
    if (read) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        read = readAll(in, bytes);
    }
    ::close(in);
    if (!read) return false;

    std::string temporary = folder + "/.copy-XXXXXX";
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) return false;
    const bool written = writeAll(out, bytes) && ::fsync(out) == 0;
    if (::close(out) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return syncFolder(folder);
}

std::string folderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

void job(benchmark::State& state, const Sample* sample) {
    quenvar::PosixFileAccess files;
    SilentWindow ui;
    for (auto _ : state) {
        state.PauseTiming();
        const bool restored = restore(*sample);
        state.ResumeTiming();
        if (!restored) {
            state.SkipWithError("cannot restore the sample file");
            break;
        }
        quenvar::change(quenvar::toReferences, sample->path, ui, files);
        if (!ui.failure.empty()) {
            state.SkipWithError(ui.failure.c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(sample->content.size()));
}

void copyRename(benchmark::State& state, const Sample* sample) {
    const std::string folder = folderOf(sample->path);
    for (auto _ : state) {
        // The same untimed restore as the job, so that both start from the same state.
        state.PauseTiming();
        const bool restored = restore(*sample);
        state.ResumeTiming();
        if (!restored || !copyAndRename(sample->path, folder)) {
            state.SkipWithError("copy and rename failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(sample->content.size()));
}

// Runs `work` in a child process; its peak resident size in KiB, or -1 when it failed. A child
// starts with the parent's resident pages, so only a difference between two children means
// anything.
template <typename Work>
long childPeakKiB(Work work) {
    std::fflush(nullptr);  // nothing buffered may be written twice
    const pid_t child = ::fork();
    if (child == 0) ::_exit(work() ? 0 : 1);
    if (child < 0) return -1;
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
}

void peakMemory(benchmark::State& state, const Sample* sample) {
    for (auto _ : state) {
        if (!restore(*sample)) {
            state.SkipWithError("cannot restore the sample file");
            break;
        }
        const long baseline = childPeakKiB([] { return true; });
        const long peak = childPeakKiB([sample] {
            quenvar::PosixFileAccess files;
            SilentWindow ui;
            quenvar::change(quenvar::toReferences, sample->path, ui, files);
            return ui.failure.empty();
        });
        struct stat info {};
        if (baseline < 0 || peak < 0 || ::stat(sample->path.c_str(), &info) != 0) {
            state.SkipWithError("the job failed in the child process");
            break;
        }
        const double fileMiB = static_cast<double>(sample->content.size()) / mebibyte;
        // The job writes the converted text followed by CR LF.
        const double convertedMiB = static_cast<double>(info.st_size - 2) / mebibyte;
        const double peakMiB = static_cast<double>(peak - baseline) / 1024.0;
        state.counters["peakMiB"] = peakMiB;
        state.counters["fileMiB"] = fileMiB;
        state.counters["convertedMiB"] = convertedMiB;
        state.counters["peakPerData"] = peakMiB / (fileMiB + convertedMiB);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    std::string folder = "/tmp/quenvar-bench-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::vector<Sample> samples = {
        {"ascii64M", folder + "/ascii.html",
         quenvar::bench::frenchPage(bigSize, Form::ascii, Prose::ordinary, asciiSeed)},
        {"dense64M", folder + "/dense.txt",
         quenvar::bench::frenchText(bigSize, Form::utf8, Prose::dense, denseSeed)},
    };

    // Each timed run moves tens of MiB through the disk: a few runs are enough.
    constexpr benchmark::IterationCount timedRuns = 5;
    for (const Sample& sample : samples) {
        benchmark::RegisterBenchmark(("job/" + sample.name).c_str(), job, &sample)
            ->Iterations(timedRuns)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("copyAndRename/" + sample.name).c_str(), copyRename, &sample)
            ->Iterations(timedRuns)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (const Sample& sample : samples) {
        benchmark::RegisterBenchmark(("peakMemory/" + sample.name).c_str(), peakMemory, &sample)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
