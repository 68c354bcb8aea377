// Throughput of convertText on a typical page and on two large extremes, beside plain copies of
// the same bytes measured in the same run, so that the ratios hold on any machine; on the
// typical page, the command's other sets of characters beside the fourteen letters; and the
// conversion of a page, whose markup is read to keep its raw text, on the same texts.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/frenchText.h"
#include "conversion/encodingDetector.h"
#include "conversion/letterTable.h"
#include "conversion/pageConverter.h"
#include "conversion/pieceConverter.h"

namespace {

using quenvar::CharacterChoice;
using quenvar::CharacterSet;
using quenvar::Markup;
using quenvar::TextEncoding;
using quenvar::bench::Form;
using quenvar::bench::Prose;

constexpr std::size_t pageSize = 30 * 1024;
constexpr std::size_t bigSize = 64 * 1024 * 1024;

// The same seeds as the file job benchmarks, so both measure the same text.
constexpr std::uint64_t pageSeed = 1;
constexpr std::uint64_t asciiSeed = 2;
constexpr std::uint64_t denseSeed = 3;

// Each input is built on first use only, so that a filtered run builds only what it measures.
using Input = const std::string& (*)();

const std::string& pageUtf8() {
    static const std::string text =
        quenvar::bench::frenchPage(pageSize, Form::utf8, Prose::ordinary, pageSeed);
    return text;
}
const std::string& page1252() {
    static const std::string text =
        quenvar::bench::frenchPage(pageSize, Form::windows1252, Prose::ordinary, pageSeed);
    return text;
}
const std::string& pageUtf8References() {
    static const std::string text =
        quenvar::convertText(pageUtf8(), quenvar::toReferences, TextEncoding::utf8);
    return text;
}
const std::string& page1252References() {
    static const std::string text =
        quenvar::convertText(page1252(), quenvar::toReferences, TextEncoding::windows1252);
    return text;
}
// The page with every character of `all` written as its reference, by name or by number.
const std::string& pageUtf8AllReferences() {
    static const std::string text = quenvar::convertText(
        pageUtf8(), quenvar::toReferences, TextEncoding::utf8, {CharacterSet::all, false});
    return text;
}
const std::string& pageUtf8AllNumbers() {
    static const std::string text = quenvar::convertText(
        pageUtf8(), quenvar::toReferences, TextEncoding::utf8, {CharacterSet::all, true});
    return text;
}
const std::string& page1252AllReferences() {
    static const std::string text = quenvar::convertText(
        page1252(), quenvar::toReferences, TextEncoding::windows1252, {CharacterSet::all, false});
    return text;
}
const std::string& asciiPage() {
    static const std::string text =
        quenvar::bench::frenchPage(bigSize, Form::ascii, Prose::ordinary, asciiSeed);
    return text;
}
const std::string& denseUtf8() {
    static const std::string text =
        quenvar::bench::frenchText(bigSize, Form::utf8, Prose::dense, denseSeed);
    return text;
}
const std::string& dense1252() {
    static const std::string text =
        quenvar::bench::frenchText(bigSize, Form::windows1252, Prose::dense, denseSeed);
    return text;
}
const std::string& denseUtf8References() {
    static const std::string text =
        quenvar::convertText(denseUtf8(), quenvar::toReferences, TextEncoding::utf8);
    return text;
}

void setSizes(benchmark::State& state, std::string_view in, std::size_t out,
              std::size_t perIteration = 1) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(perIteration * in.size()));
    state.counters["inMiB"] = static_cast<double>(in.size()) / (1024.0 * 1024.0);
    state.counters["outPerIn"] = static_cast<double>(out) / static_cast<double>(in.size());
}

// How many of the converted letters the text holds, to show how dense it is.
std::size_t countLetters(std::string_view text, TextEncoding encoding) {
    std::array<bool, 256> isLetter{};
    for (const char32_t letter : quenvar::accents) isLetter[letter] = true;
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (encoding == TextEncoding::windows1252) {
            if (isLetter[byte]) ++count;
        } else if (byte == 0xC3 && at + 1 < text.size()) {
            // C3 80..BF encodes U+00C0..U+00FF.
            const auto trail = static_cast<unsigned char>(text[at + 1]);
            if ((trail & 0xC0) == 0x80 && isLetter[trail + 0x40u]) ++count;
        }
    }
    return count;
}

// A text as a text, or as an HTML page whose raw text is kept.
std::string convertAs(bool page, std::string text, quenvar::Mode mode, TextEncoding encoding,
                      CharacterChoice characters) {
    if (page) {
        return quenvar::convertPageText(std::move(text), mode, encoding, Markup::html, characters);
    }
    return quenvar::convertText(std::move(text), mode, encoding, characters);
}

// The file job hands over the text it read, so each run converts copies made outside the timing;
// enough of them that pausing the timer weighs nothing beside the work.
void convertAsTextOrPage(benchmark::State& state, bool page, Input input, quenvar::Mode mode,
                         TextEncoding encoding, CharacterChoice characters) {
    const std::string& text = input();
    std::vector<std::string> copies(std::max<std::size_t>(1, (std::size_t{8} << 20) / text.size()));
    std::size_t outSize = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::string& copy : copies) copy = text;
        state.ResumeTiming();
        for (std::string& copy : copies) {
            std::string out = convertAs(page, std::move(copy), mode, encoding, characters);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
            outSize = out.size();
        }
    }
    setSizes(state, text, outSize, copies.size());
    if (mode == quenvar::toReferences) {
        state.counters["lettersPerKiB"] = static_cast<double>(countLetters(text, encoding)) *
                                          1024.0 / static_cast<double>(text.size());
    }
}

void convert(benchmark::State& state, Input input, quenvar::Mode mode, TextEncoding encoding,
             CharacterChoice characters = {}) {
    convertAsTextOrPage(state, false, input, mode, encoding, characters);
}
void convertPage(benchmark::State& state, Input input, quenvar::Mode mode, TextEncoding encoding,
                 CharacterChoice characters = {}) {
    convertAsTextOrPage(state, true, input, mode, encoding, characters);
}

// The conversion as the file job makes it: piece by piece, into memory that is reused.
template <typename Converter, typename... Kind>
void convertInPiecesWith(benchmark::State& state, Input input, quenvar::Mode mode,
                         TextEncoding encoding, Kind... kind) {
    const std::string& text = input();
    std::string scratch;
    std::size_t outSize = 0;
    for (auto _ : state) {
        Converter converter(mode, encoding, kind...);
        outSize = 0;
        for (std::size_t at = 0; at < text.size(); at += quenvar::pagePieceSize) {
            const std::string_view out = converter.convert(
                std::string_view(text).substr(at, quenvar::pagePieceSize), scratch);
            benchmark::DoNotOptimize(out.data());
            outSize += out.size();
        }
        outSize += converter.finish().size();
        benchmark::ClobberMemory();
    }
    setSizes(state, text, outSize);
}
void convertInPieces(benchmark::State& state, Input input, quenvar::Mode mode,
                     TextEncoding encoding) {
    convertInPiecesWith<quenvar::PieceConverter>(state, input, mode, encoding);
}
void convertPageInPieces(benchmark::State& state, Input input, quenvar::Mode mode,
                         TextEncoding encoding) {
    convertInPiecesWith<quenvar::PageConverter>(state, input, mode, encoding, Markup::html);
}

// The encoding chosen from every byte of a page, piece by piece, as the file job does.
void chooseEncoding(benchmark::State& state, Input input) {
    const std::string& text = input();
    for (auto _ : state) {
        quenvar::EncodingDetector detector(TextEncoding::utf8);
        for (std::size_t at = 0; at < text.size(); at += quenvar::pagePieceSize) {
            detector.feed(std::string_view(text).substr(at, quenvar::pagePieceSize));
        }
        benchmark::DoNotOptimize(detector.encoding());
    }
    setSizes(state, text, text.size());
}

// The floor for any pass over the bytes: a copy into memory that is already mapped.
void copyWithMemcpy(benchmark::State& state, Input input) {
    const std::string& text = input();
    std::string target(text.size(), '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), text.data(), text.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    setSizes(state, text, target.size());
}

// The floor for anything that returns new text: allocating, faulting in, copying and releasing.
void copyToNewString(benchmark::State& state, Input input) {
    const std::string& text = input();
    for (auto _ : state) {
        std::string copy(text);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    setSizes(state, text, text.size());
}

constexpr quenvar::Mode toReferences = quenvar::toReferences;
constexpr quenvar::Mode toLetters = quenvar::toLetters;
constexpr TextEncoding utf8 = TextEncoding::utf8;
constexpr TextEncoding windows1252 = TextEncoding::windows1252;

// (a) a French page of about 30 KB.
BENCHMARK_CAPTURE(convert, page30K_toReferences_utf8, pageUtf8, toReferences, utf8);
BENCHMARK_CAPTURE(convert, page30K_toReferences_1252, page1252, toReferences, windows1252);
BENCHMARK_CAPTURE(convert, page30K_toLetters_utf8, pageUtf8References, toLetters, utf8);
BENCHMARK_CAPTURE(convert, page30K_toLetters_1252, page1252References, toLetters, windows1252);
BENCHMARK_CAPTURE(convertPage, page30K_toReferences_utf8, pageUtf8, toReferences, utf8);
BENCHMARK_CAPTURE(convertPage, page30K_toReferences_1252, page1252, toReferences, windows1252);
BENCHMARK_CAPTURE(convertPage, page30K_toLetters_utf8, pageUtf8References, toLetters, utf8);
BENCHMARK_CAPTURE(convertPage, page30K_toLetters_1252, page1252References, toLetters, windows1252);
BENCHMARK_CAPTURE(copyWithMemcpy, page30K, pageUtf8);

// The same page with the command's other choices of characters, to compare with the fourteen.
constexpr CharacterChoice french{CharacterSet::french, false};
constexpr CharacterChoice all{CharacterSet::all, false};
constexpr CharacterChoice allNumeric{CharacterSet::all, true};
BENCHMARK_CAPTURE(convert, page30K_toReferences_utf8_french, pageUtf8, toReferences, utf8, french);
BENCHMARK_CAPTURE(convert, page30K_toReferences_utf8_all, pageUtf8, toReferences, utf8, all);
BENCHMARK_CAPTURE(convert, page30K_toReferences_utf8_allNumeric, pageUtf8, toReferences, utf8,
                  allNumeric);
BENCHMARK_CAPTURE(convert, page30K_toReferences_1252_all, page1252, toReferences, windows1252, all);
BENCHMARK_CAPTURE(convert, page30K_toLetters_utf8_all, pageUtf8AllReferences, toLetters, utf8, all);
BENCHMARK_CAPTURE(convert, page30K_toLetters_utf8_allNumeric, pageUtf8AllNumbers, toLetters, utf8,
                  allNumeric);
BENCHMARK_CAPTURE(convert, page30K_toLetters_1252_all, page1252AllReferences, toLetters,
                  windows1252, all);
BENCHMARK_CAPTURE(convertPage, page30K_toReferences_utf8_all, pageUtf8, toReferences, utf8, all);
BENCHMARK_CAPTURE(convertPage, page30K_toLetters_utf8_all, pageUtf8AllReferences, toLetters, utf8,
                  all);

// (b) a 64 MiB ASCII page: none of the letters, and no references but &nbsp;.
BENCHMARK_CAPTURE(convert, ascii64M_toReferences_utf8, asciiPage, toReferences, utf8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, ascii64M_toReferences_1252, asciiPage, toReferences, windows1252)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, ascii64M_toLetters_utf8, asciiPage, toLetters, utf8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertInPieces, ascii64M_toReferences_utf8, asciiPage, toReferences, utf8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertInPieces, ascii64M_toLetters_utf8, asciiPage, toLetters, utf8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertPageInPieces, ascii64M_toReferences_utf8, asciiPage, toReferences, utf8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertPageInPieces, ascii64M_toLetters_utf8, asciiPage, toLetters, utf8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(chooseEncoding, ascii64M, asciiPage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(copyWithMemcpy, ascii64M, asciiPage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(copyToNewString, ascii64M, asciiPage)->Unit(benchmark::kMillisecond);

// (c) 64 MiB of French text dense in letters; toLetters reads its converted form, which is larger.
BENCHMARK_CAPTURE(convert, dense64M_toReferences_utf8, denseUtf8, toReferences, utf8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, dense64M_toReferences_1252, dense1252, toReferences, windows1252)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, dense64M_toLetters_utf8, denseUtf8References, toLetters, utf8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertInPieces, dense64M_toReferences_utf8, denseUtf8, toReferences, utf8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertInPieces, dense64M_toLetters_utf8, denseUtf8References, toLetters, utf8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertPageInPieces, dense64M_toReferences_utf8, denseUtf8, toReferences, utf8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(chooseEncoding, dense64M, denseUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(copyWithMemcpy, dense64M, denseUtf8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
