// quenvar-convert on a whole site of real French pages, beside what the simplest tools take for
// the same site in the same run: the floor, the least that rewriting every page durably and
// atomically costs (quenvar_bench_floor, with one thread and with two); a copy of the site made
// durable (cp -a, then sync); removing a copy (rm -rf, then sync), which a rewrite pays too, as
// it gives the old pages' room back; sed -i with the fourteen rules through find, which flushes
// nothing; grep for the fourteen letters beside --check, both on the site once converted, where
// every byte of every page has to be looked at; and the command with every character
// (--characters all) beside the fourteen letters. Each run starts from a fresh copy of the site,
// written to disk and still in the page cache. Then a table of the wall and CPU times, the
// ratios, and the command's peak memory, with every character and with the fourteen letters.
//
//   quenvar_bench_site QUENVAR_CONVERT SITE [benchmark options]
// SITE comes from bench/frenchSite.sh; the copies are made beside it. quenvar_bench_floor is
// looked for beside this program.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/sedRules.h"
#include "conversion/letterTable.h"

namespace {

std::string convertCommand;
std::string site;
std::string work;  // the fresh copy each run works on

struct Ran {
    bool succeeded;
    long peakKiB;
    double cpuSeconds;
};

double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Runs a shell command and waits for it: whether it ended with one of the statuses allowed, its
// peak resident size and the CPU time it and its children took.
Ran run(const std::string& command, std::vector<int> allowed = {0}) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) {
        return {false, 0, 0};
    }
    const bool allowedStatus =
        std::find(allowed.begin(), allowed.end(), WEXITSTATUS(status)) != allowed.end();
    return {allowedStatus, usage.ru_maxrss, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

std::string shellQuoted(const std::string& text) { return "'" + text + "'"; }

// A fresh copy of the site at `work`, on disk, nothing left to write.
bool freshCopy() {
    return run("rm -rf " + shellQuoted(work) + " && cp -a " + shellQuoted(site) + " " +
               shellQuoted(work) + " && sync")
        .succeeded;
}

std::string sedCommand() {
    return "find " + shellQuoted(work) + " -name '*.htm*' -exec env LC_ALL=C sed -i" +
           quenvar::bench::sedRules() + " {} +";
}

std::string grepCommand() {
    std::string letters;
    for (std::size_t row = 0; row < quenvar::letterCount; ++row) {
        letters += (row == 0 ? "" : "|") + quenvar::bench::utf8Letter(row);
    }
    return "LC_ALL=C grep -rlE '" + letters + "' " + shellQuoted(work) + " >/dev/null";
}

std::map<std::string, long> peakKiB;
std::map<std::string, double> cpuSeconds;  // the mean of the runs

// Times `command` on a fresh copy of the site, once `prepare` has run on it untimed; statuses
// other than those allowed stop it.
void timed(benchmark::State& state, const std::string& name, const std::string& prepare,
           const std::string& command, const std::vector<int>& allowed) {
    for (auto _ : state) {
        state.PauseTiming();
        const bool ready = freshCopy() && (prepare.empty() || run(prepare + " && sync").succeeded);
        state.ResumeTiming();
        if (!ready) {
            state.SkipWithError("cannot copy the site");
            break;
        }
        const Ran ran = run(command, allowed);
        if (!ran.succeeded) {
            state.SkipWithError(("failed: " + command).c_str());
            break;
        }
        peakKiB[name] = std::max(peakKiB[name], ran.peakKiB);
        cpuSeconds[name] += ran.cpuSeconds;
    }
    cpuSeconds[name] /=
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

std::string converting(const std::string& options) {
    return shellQuoted(convertCommand) + " --to-references --quiet " + options + " " +
           shellQuoted(work) + " >/dev/null";
}

// Prints the usual table, then the ratios to the references and the command's peak memory.
class SummaryReporter final : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            seconds_[run.run_name.function_name] =
                run.GetAdjustedRealTime() / 1e3;  // the unit is milliseconds
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto s = [&](const char* name) { return seconds_[name]; };
        const auto cpu = [&](const char* name) { return cpuSeconds[name]; };
        std::printf("\n%-50s %8s %8s %8s %8s %9s\n", "", "wall, s", "ratio", "CPU, s", "ratio",
                    "target");
        // A row: the wall and CPU times of `what`, and their ratios to those of `beside`.
        const auto row = [&](const char* what, const char* name, const char* beside,
                             const char* target) {
            std::printf("%-50s %8.2f %7.2fx %8.2f %7.2fx %9s\n", what, s(name), s(name) / s(beside),
                        cpu(name), cpu(name) / cpu(beside), target);
        };
        row("the floor, two threads", "floorJobs2", "floorJobs2", "");
        row("quenvar-convert --to-references --jobs 2", "convertJobs2", "floorJobs2", "<= 1.1x");
        row("the floor, one thread", "floorJobs1", "floorJobs1", "");
        row("quenvar-convert --to-references --jobs 1", "convertJobs1", "floorJobs1", "<= 1.1x");
        row("cp -a + sync", "copyAndSync", "floorJobs2", "");
        row("cp -a without sync", "copy", "copyAndSync", "");
        row("rm -rf of a copy, then sync", "removeAndSync", "copyAndSync", "");
        row("quenvar-convert --to-references", "convert", "floorJobs2", "");
        row("find ... -exec sed -i (14 rules)", "sed", "convert", "> 1x");
        row("quenvar-convert --characters all", "convertAll", "convert", "<= 1.3x");
        row("quenvar-convert, its flushes made no-ops", "convertWithoutFlushes", "convert", "");
        row("grep -rlE (14 letters), converted site", "grep", "grep", "");
        row("quenvar-convert --check, converted site", "check", "grep", "<= 1.3x");
        row("quenvar-convert, a second run", "secondRun", "check", "");
        long peak = 0;
        for (const auto& [name, kib] : peakKiB) {
            if (name.starts_with("convert") || name == "check" || name == "secondRun") {
                peak = std::max(peak, kib);
            }
        }
        std::printf("\nquenvar-convert's peak memory: %.1f MiB\n",
                    static_cast<double>(peak) / 1024);
        // Every character may cost at most 1 MiB beyond the fourteen letters' 10 MiB.
        std::printf(
            "with the fourteen letters: %.1f MiB (target: <= 10 MiB), with --characters "
            "all: %.1f MiB (target: <= 1 MiB more)\n",
            static_cast<double>(peakKiB["convert"]) / 1024,
            static_cast<double>(peakKiB["convertAll"]) / 1024);
    }

  private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s QUENVAR_CONVERT SITE [benchmark options]\n", argv[0]);
        return 2;
    }
    convertCommand = std::filesystem::absolute(argv[1]).string();
    site = std::filesystem::absolute(argv[2]).lexically_normal().string();
    while (site.size() > 1 && site.back() == '/') site.pop_back();
    work = site + ".benchmark";

    struct Measure {
        const char* name;
        std::string command;
        std::vector<int> allowed = {0};
        std::string prepare = {};
    };
    const std::string copy = work + ".copy";
    const std::string floor =
        shellQuoted(
            (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "quenvar_bench_floor")
                .string()) +
        " " + shellQuoted(work);
    const std::vector<Measure> measures = {
        {"floorJobs1", floor + " 1"},
        {"floorJobs2", floor + " 2"},
        // The copies replace none: the one before is removed untimed.
        {"copyAndSync",
         "cp -a " + shellQuoted(work) + " " + shellQuoted(copy) + " && sync",
         {0},
         "rm -rf " + shellQuoted(copy)},
        {"copy",
         "cp -a " + shellQuoted(work) + " " + shellQuoted(copy),
         {0},
         "rm -rf " + shellQuoted(copy)},
        // What a rewrite pays beyond the copy: the old pages' room given back to the disk.
        {"removeAndSync",
         "rm -rf " + shellQuoted(copy) + " && sync",
         {0},
         "rm -rf " + shellQuoted(copy) + " && cp -a " + shellQuoted(work) + " " +
             shellQuoted(copy)},
        {"convert", converting(""), {0}},
        {"convertAll", converting("--characters all"), {0}},
        {"sed", sedCommand(), {0}},
        // On a site converted already, by a conversion not timed: no page has a letter left,
        // so both read every byte. grep may still find the bytes of a UTF-8 letter in a page
        // in Windows-1252, where they are two other characters.
        {"grep", grepCommand(), {0, 1}, converting("")},
        {"check", converting("--check"), {0}, converting("")},
        {"convertJobs1", converting("--jobs 1"), {0}},
        {"convertJobs2", converting("--jobs 2"), {0}},
        // On a site converted already, by a conversion not timed.
        {"secondRun", converting(""), {0}, converting("")},
        // Where the time goes: the same with every flush to disk made a no-op by eatmydata
        // (Debian's package of that name), when it is installed.
        {"convertWithoutFlushes",
         "command -v eatmydata >/dev/null && eatmydata " + converting(""),
         {0}},
    };
    for (const Measure& measure : measures) {
        benchmark::RegisterBenchmark(measure.name,
                                     [measure](benchmark::State& state) {
                                         timed(state, measure.name, measure.prepare,
                                               measure.command, measure.allowed);
                                     })
            ->Iterations(3)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    run("rm -rf " + shellQuoted(work) + " " + shellQuoted(copy));
    return 0;
}
