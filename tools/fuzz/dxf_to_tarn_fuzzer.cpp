// libFuzzer harness of the whole DXF-to-TARN translation, blocks, inserts
// and dimensions included: the first byte of an input chooses the options
// (TARN version, grouping, thickness, remarks, font), the rest is the DXF
// drawing, translated in memory as the scriptable command line translates
// it, with the bound of replayed block records lowered to 5000 so that a
// drawing whose inserts multiply ends within the time-out (runDxfFuzzInput
// in dxf_translation_check.h, which the regression test of the inputs this
// harness found runs too). Any broken guarantee of the robustness checks (an
// exception, a TARN file that is not framed or holds a byte that cuts a
// line, more output than the input and the replayed records can give, a
// message outside 1 to 35, a work file left, a TARN file of up to 256 KB
// that does not read back) aborts, so libFuzzer keeps the input; crashes,
// sanitizer reports, leaks and hangs (-timeout) are its own.

#include "robustness/dxf_translation_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const zentrav::DxfFuzzResult result =
        zentrav::runDxfFuzzInput(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!result.problem.empty()) {
        std::fprintf(stderr, "%s (%s)\n", result.problem.c_str(),
                     zentrav::describeDxfOptions(result.options).c_str());
        std::abort();
    }
    return 0;
}
