// Speed of the number field readers: one million comma-separated reals, as
// in the coordinate lines of a large TARN drawing, read with readReal from a
// source held in memory; and the same count of integer fields.

#include "common/readers.h"
#include "platform/source_text.h"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <string>

namespace {

constexpr int FIELD_COUNT = 1000000;
constexpr int FIELDS_PER_LINE = 10;

// Coordinates of varied length and sign, ten to a line.
std::string realText() {
    const char* const SAMPLES[] = {"0",       "1.5",      "-12.25",     "1234.567891", ".5",
                                   "-0.0001", "100000.0", "3.14159265", "2.5E+03",     "-7.125e-2"};
    std::string text;
    for (int i = 0; i < FIELD_COUNT; ++i) {
        text += SAMPLES[i % 10];
        text += (i + 1) % FIELDS_PER_LINE == 0 ? "\r\n" : ", ";
    }
    return text;
}

std::string integerText() {
    const char* const SAMPLES[] = {"1", "12", "-3", "256", "32767", "0", "7", "-1", "15", "4"};
    std::string text;
    for (int i = 0; i < FIELD_COUNT; ++i) {
        text += SAMPLES[i % 10];
        text += (i + 1) % FIELDS_PER_LINE == 0 ? "\r\n" : ", ";
    }
    return text;
}

template <typename ReadField>
void readAllFields(benchmark::State& state, const std::string& text, ReadField readField) {
    for (auto _ : state) {
        zentrav::SourceText source;
        source.openText(text, "BENCH.TRN", static_cast<std::size_t>(state.range(0)));
        while (!source.eof()) {
            for (int i = 0; i < FIELDS_PER_LINE; ++i) {
                readField(source);
            }
            source.skipLine();
        }
    }
    state.SetItemsProcessed(state.iterations() * FIELD_COUNT);
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}

void readRealMillion(benchmark::State& state) {
    static const std::string TEXT = realText(); // NOLINT: built once, read only
    readAllFields(state, TEXT, [](zentrav::SourceText& source) {
        const zentrav::RealField field = zentrav::readReal(source);
        benchmark::DoNotOptimize(field);
    });
}

void readIntegerMillion(benchmark::State& state) {
    static const std::string TEXT = integerText(); // NOLINT: built once, read only
    readAllFields(state, TEXT, [](zentrav::SourceText& source) {
        benchmark::DoNotOptimize(zentrav::readInteger(source));
    });
}

} // namespace

BENCHMARK(readRealMillion)->Arg(zentrav::SourceText::DEFAULT_CHUNK)->Unit(benchmark::kMillisecond);
BENCHMARK(readIntegerMillion)
    ->Arg(zentrav::SourceText::DEFAULT_CHUNK)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
