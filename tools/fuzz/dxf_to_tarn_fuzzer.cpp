// libFuzzer harness of the whole DXF-to-TARN translation, blocks, inserts
// and dimensions included: the first byte of an input chooses the options
// (TARN version, grouping, thickness, remarks, font), the rest is the DXF
// drawing, translated in memory as the scriptable command line translates
// it, with the bound of replayed block records lowered to 5000 so that a
// drawing whose inserts multiply ends within the time-out. Any broken
// guarantee of the robustness checks (an exception, a TARN file that is not
// framed or holds a byte that cuts a line, more output than the input and
// the replayed records can give, a message outside 1 to 35, a work file
// left, a TARN file of up to 256 KB that does not read back) aborts, so libFuzzer keeps the
// input; crashes, sanitizer reports, leaks and hangs (-timeout) are its own.

#include "dxf_reader/dxf_to_tarn.h"
#include "robustness/dxf_translation_check.h"
#include "tarn_writer/text_fonts.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::int64_t FUZZ_RECORD_LIMIT = 5'000;
// A larger TARN file is not read back: that would take most of the run.
constexpr std::size_t LARGEST_READ_BACK = 256 * 1024;

zentrav::DxfImportOptions optionsFromByte(std::uint8_t byte) {
    zentrav::DxfImportOptions options;
    options.tarnVersion = static_cast<zentrav::TarnVersion>('A' + (byte & 3U));
    options.grouping = (byte & 4U) == 0;
    options.preserveThickness = (byte & 8U) == 0;
    options.remarks = (byte & 16U) != 0;
    options.textFontCode =
        zentrav::textFontCodeForKey(static_cast<int>('1' + (byte >> 5U) % 6U), options.tarnVersion);
    return zentrav::settleDxfImportOptions(options);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const zentrav::DxfImportOptions options = optionsFromByte(data[0]);
    const std::string_view source(reinterpret_cast<const char*>(data + 1), size - 1);
    const zentrav::DxfTranslationRun run =
        zentrav::runDxfTranslation(source, options, FUZZ_RECORD_LIMIT);
    const std::string problem =
        zentrav::dxfTranslationProblem(run, source, run.tarn.size() <= LARGEST_READ_BACK);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s (%s)\n", problem.c_str(),
                     zentrav::describeDxfOptions(options).c_str());
        std::abort();
    }
    return 0;
}
