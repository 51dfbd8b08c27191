// libFuzzer harness of the TARN-to-DXF translation: the first two bytes of
// an input choose the options (DXF version, output dimensions, polylines,
// arc conversion, view-dependent entities, blend, spline segments), the rest
// is the TARN drawing, translated in memory. Any broken guarantee of the
// robustness test (an exception, more statements than lines, a malformed
// DXF file, a message outside 1 to 35, a work file left) aborts, so libFuzzer
// keeps the input; crashes, sanitizer reports and hangs (-timeout) are its own.

#include "robustness/translation_check.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

zentrav::TarnToDxfOptions optionsFromBytes(std::uint8_t first, std::uint8_t second) {
    constexpr std::array<char, 3> BLENDS{'A', 'B', 'C'};
    zentrav::TarnToDxfOptions options;
    options.dxfVersion = static_cast<char>('A' + (first & 3U));
    options.outputDims = static_cast<std::int16_t>(2 + (first >> 2U) % 3U);
    options.usePolylines = (first & 16U) != 0;
    options.arcsToPolylines = (first & 32U) != 0 ? 'Y' : 'N';
    options.translateViewText = (first & 64U) != 0;
    options.translateViewDrawing = (first & 128U) != 0;
    options.textGraphicsBlend = BLENDS[second % 3U];
    options.splineSegments = static_cast<std::int16_t>(1 + (second / 3U) % 5U);
    return options;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const zentrav::TarnToDxfOptions options = optionsFromBytes(data[0], data[1]);
    const std::string_view source(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::vector<zentrav::SideFile> sideFiles{{"NOTES.TXT", "FIRST NOTE\r\nSECOND\r\n"},
                                                   {"EMPTY.TXT", ""}};
    const zentrav::TranslationRun run = zentrav::runTranslation(source, options, sideFiles);
    const std::string problem = zentrav::translationProblem(run, source);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s (%s)\n", problem.c_str(),
                     zentrav::describeOptions(options).c_str());
        std::abort();
    }
    return 0;
}
