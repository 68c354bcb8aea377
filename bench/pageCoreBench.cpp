// The page's conversion as the web page's core runs it, natively, beside it in the same run
// (webCore.sh): a page's bytes in memory surveyed in pieces, then, when it changes, converted in
// pieces, with no file. The pages are named on the command line after Google Benchmark's own
// options, each as DIRECTION=PATH (references or letters); each is converted with every set.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "conversion/pageSurvey.h"
#include "conversion/pieceConverter.h"

namespace {

using namespace quenvar;

constexpr std::array<std::pair<const char*, CharacterSet>, 3> sets = {{
    {"fourteen", CharacterSet::fourteen},
    {"french", CharacterSet::french},
    {"all", CharacterSet::all},
}};

std::string_view pieceAt(std::string_view page, std::size_t at) {
    return page.substr(at, pagePieceSize);
}

void surveyAndConvert(benchmark::State& state, const std::string& page, Mode mode,
                      CharacterChoice characters) {
    std::string scratch;
    std::size_t outSize = 0;
    for (auto _ : state) {
        PageSurvey survey(mode, characters, "page.html", TextEncoding::utf8);
        for (std::size_t at = 0; at < page.size(); at += pagePieceSize) {
            survey.see(pieceAt(page, at));
        }
        const Result<PageVerdict> verdict = survey.verdict();
        if (!verdict || !verdict->changes) {
            state.SkipWithError("the page does not change");
            break;
        }
        PageConverter converter = survey.converterFor(verdict->encoding);
        outSize = 0;
        for (std::size_t at = 0; at < page.size(); at += pagePieceSize) {
            const std::string_view out = converter.convert(pieceAt(page, at), scratch);
            benchmark::DoNotOptimize(out.data());
            outSize += out.size();
        }
        outSize += converter.finish().size();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(page.size()));
    state.counters["outPerIn"] = static_cast<double>(outSize) / static_cast<double>(page.size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const std::size_t equals = argument.find('=');
        const std::string path(argument.substr(equals + 1));
        std::ifstream file(path, std::ios::binary);
        if (equals == std::string_view::npos || !file) {
            std::fprintf(stderr, "usage: %s [benchmark options] {references|letters}=PAGE...\n",
                         argv[0]);
            return 2;
        }
        const std::string direction(argument.substr(0, equals));
        const Mode mode = direction == "references" ? toReferences : toLetters;
        // Kept for the whole run: the benchmarks refer to it.
        static std::deque<std::string> pages;
        const std::string& page = pages.emplace_back(std::istreambuf_iterator<char>(file),
                                                     std::istreambuf_iterator<char>());
        for (const auto& [name, set] : sets) {
            benchmark::RegisterBenchmark((direction + "/" + name + "/" + path).c_str(),
                                         surveyAndConvert, page, mode, CharacterChoice{set})
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
