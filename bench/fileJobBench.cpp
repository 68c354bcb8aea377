// The whole file job on three pages of 64 MiB (real French documentation, a page without any of
// the letters, and French text dense in letters) and on one of 1 GiB (French text dense in
// letters), each beside what the simplest tools take for the same file in the same run: a copy
// made by the kernel without reading the page into memory (then flushed and renamed over it, as
// any safe rewrite must), and, on the pages of 64 MiB, sed -i with the fourteen rules. Then the
// job's peak memory, and a table of the ratios.
//
//   quenvar_bench_job FRENCH_PAGE [benchmark options]
// FRENCH_PAGE comes from bench/frenchDocumentation.sh.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/frenchText.h"
#include "bench/sedRules.h"
#include "conversion/fileJob.h"
#include "conversion/reasonText.h"
#include "platform/linux/fileDescriptor.h"
#include "platform/linux/fileIo.h"
#include "platform/linux/linuxFileAccess.h"

namespace {

using quenvar::bench::Form;
using quenvar::bench::Prose;

constexpr std::size_t bigSize = std::size_t{64} << 20;
constexpr std::size_t hugeSize = std::size_t{1} << 30;

// The same seeds as the conversion benchmarks, so both measure the same text.
constexpr std::uint64_t asciiSeed = 2;
constexpr std::uint64_t denseSeed = 3;

struct Sample {
    std::string name;
    std::string path;
    std::string content;  // what the file holds before each run
    bool huge = false;    // timed fewer times, and without sed, which takes minutes on it
};

// The window's job on the page: the reason it failed, or nothing.
std::string convertAsTheWindowDoes(const std::string& path) {
    quenvar::LinuxFileAccess files;
    const quenvar::PageOutcome outcome = quenvar::convertPage(
        {quenvar::toReferences, quenvar::Rewriting::alwaysWithLineEnd}, path, files);
    return outcome.failure ? quenvar::reasonText(outcome.failure->failure) : std::string();
}

// Puts the sample back on disk, flushed, so that every timed run starts from the same state:
// the file's pages cached and nothing left to write.
bool restore(const Sample& sample) {
    const int file = ::open(sample.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) return false;
    const bool written =
        !quenvar::onLinux::writeFully(file, sample.content, 0) && ::fsync(file) == 0;
    return ::close(file) == 0 && written;
}

// The least a safe rewrite does, with the kernel copying the bytes: a new file beside the old
// one, filled by copy_file_range without reading the page into memory, flushed, renamed over
// the old one, and the folder flushed.
bool copyAndRename(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path();
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    std::string temporary = folder + "/.copy-XXXXXX";
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool copied = true;
    for (ssize_t count; copied && (count = ::copy_file_range(in, nullptr, out, nullptr,
                                                             std::size_t{1} << 30, 0)) != 0;) {
        copied = count > 0;
    }
    ::close(in);
    const bool written = copied && ::fsync(out) == 0;
    if (::close(out) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    const quenvar::onLinux::FileDescriptor opened(
        ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return !quenvar::onLinux::syncFolder(opened.get());
}

// sed -i with one rule for each letter, as a user without Quenvar would do it. It does not flush.
std::string sedCommand(const std::string& path) {
    return "LC_ALL=C sed -i" + quenvar::bench::sedRules() + " '" + path + "'";
}

void setBytes(benchmark::State& state, const Sample& sample) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(sample.content.size()));
}

// Runs `work` on the restored sample, timing the work only.
template <typename Work>
void timed(benchmark::State& state, const Sample& sample, Work work) {
    for (auto _ : state) {
        state.PauseTiming();
        const bool restored = restore(sample);
        state.ResumeTiming();
        if (!restored) {
            state.SkipWithError("cannot restore the sample file");
            break;
        }
        if (const std::string failure = work(); !failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
    setBytes(state, sample);
}

void job(benchmark::State& state, const Sample* sample) {
    timed(state, *sample, [&] { return convertAsTheWindowDoes(sample->path); });
}

void copy(benchmark::State& state, const Sample* sample) {
    timed(state, *sample,
          [&] { return copyAndRename(sample->path) ? std::string() : std::string("copy failed"); });
}

void sed(benchmark::State& state, const Sample* sample) {
    const std::string command = sedCommand(sample->path);
    timed(state, *sample, [&] {
        return std::system(command.c_str()) == 0 ? std::string() : std::string("sed failed");
    });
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
            // The child inherits this process's heap, whose free memory is already resident:
            // buffers of the job's size get memory of their own, so that they count.
            ::mallopt(M_MMAP_THRESHOLD, 64 * 1024);
            return convertAsTheWindowDoes(sample->path).empty();
        });
        if (baseline < 0 || peak < 0) {
            state.SkipWithError("the job failed in the child process");
            break;
        }
        state.counters["peakMiB"] = static_cast<double>(peak - baseline) / 1024.0;
    }
}

// Prints the usual table, then each page's figures side by side, with the ratios to the copy and
// to sed.
class SummaryReporter final : public benchmark::ConsoleReporter {
  public:
    explicit SummaryReporter(std::vector<std::string> samples) : samples_(std::move(samples)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            const auto bytes = run.counters.find("bytes_per_second");
            if (bytes != run.counters.end()) megabytesPerSecond_[name] = bytes->second / 1e6;
            const auto peak = run.counters.find("peakMiB");
            if (peak != run.counters.end()) peakMiB_[name] = peak->second;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-12s %10s %10s %10s %12s %11s %9s\n", "page", "job MB/s", "copy MB/s",
                    "sed MB/s", "copy / job", "sed / job", "peak MiB");
        for (const std::string& sample : samples_) {
            const double job = megabytesPerSecond_["job/" + sample];
            const double copied = megabytesPerSecond_["copy/" + sample];
            const double sed = megabytesPerSecond_["sed/" + sample];
            const double peak = peakMiB_["peakMemory/" + sample];
            if (sed > 0) {
                std::printf("%-12s %10.0f %10.0f %10.0f %11.2fx %10.2fx %9.1f\n", sample.c_str(),
                            job, copied, sed, copied / job, sed / job, peak);
            } else {
                std::printf("%-12s %10.0f %10.0f %10s %11.2fx %10s %9.1f\n", sample.c_str(), job,
                            copied, "-", copied / job, "-", peak);
            }
        }
    }

  private:
    std::vector<std::string> samples_;
    std::map<std::string, double> megabytesPerSecond_;
    std::map<std::string, double> peakMiB_;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FRENCH_PAGE [benchmark options]\n", argv[0]);
        return 2;
    }
    std::string folder = "/tmp/quenvar-bench-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::vector<Sample> samples = {
        {"french64M", folder + "/french.html", readFile(argv[1])},
        {"letterFree64M", folder + "/letterFree.html",
         quenvar::bench::frenchPage(bigSize, Form::ascii, Prose::ordinary, asciiSeed)},
        {"dense64M", folder + "/dense.txt",
         quenvar::bench::frenchText(bigSize, Form::utf8, Prose::dense, denseSeed)},
        {"dense1G", folder + "/dense1G.txt",
         quenvar::bench::frenchText(hugeSize, Form::utf8, Prose::dense, denseSeed), true},
    };

    // Each timed run moves tens of MiB through the disk, or GiB: a few runs are enough.
    struct Measure {
        const char* what;
        void (*measure)(benchmark::State&, const Sample*);
        benchmark::IterationCount runs;
        benchmark::IterationCount hugeRuns;  // 0: not on a huge page
    };
    constexpr Measure measures[] = {
        {"job/", job, 5, 3}, {"copy/", copy, 5, 3}, {"sed/", sed, 3, 0}};
    std::vector<std::string> names;
    for (const Sample& sample : samples) {
        names.push_back(sample.name);
        for (const Measure& measure : measures) {
            const benchmark::IterationCount runs = sample.huge ? measure.hugeRuns : measure.runs;
            if (runs == 0) continue;
            benchmark::RegisterBenchmark((measure.what + sample.name).c_str(), measure.measure,
                                         &sample)
                ->Iterations(runs)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (const Sample& sample : samples) {
        benchmark::RegisterBenchmark(("peakMemory/" + sample.name).c_str(), peakMemory, &sample)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }

    SummaryReporter reporter(names);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
