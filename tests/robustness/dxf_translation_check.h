#pragma once
// Hostile DXF drawings translated to TARN in memory, and what every such
// translation must still guarantee: it ends, counts no more entities than
// the drawing has groups, writes a TARN file framed by its opening view and
// its AUTO and REDRAW lines with CR LF line ends and no byte that would cut
// a TARN line or file short, writes no more than a bounded number of lines
// for what it read and replayed, reports only the numbered messages, and
// leaves no work directory or work file behind; and the TARN file it wrote
// reads back to DXF as statements the TARN reader knows, into a well-formed
// DXF file. Shared by the robustness tests and the fuzz harness.

#include "robustness/translation_check.h"
#include "shell/options_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zentrav {

// What one DXF-to-TARN translation left behind.
struct DxfTranslationRun {
    std::string tarn;                      // the target file's bytes
    std::vector<int> messageNumbers;       // the numbered messages shown, in order
    std::vector<std::string> messageTexts; // their texts, in the same order
    std::int32_t entityCount = -1;         // entities of the ENTITIES section
    std::int64_t blockRecordsReplayed = 0; // by the inserts and dimensions
    std::vector<std::string> strays;       // files left that are neither source nor target
    bool workDirectoriesLeft = false;      // a work directory was not removed
    bool binaryRefused = false;            // the source was a binary DXF file
    std::string exception;                 // what escaped the translation, empty when nothing
};

// Translates source with options (settled as the command line settles
// them) on a fresh file system in memory, as the scriptable command line
// does, with the translation's bound of replayed block records set to
// recordLimit (the fuzz harness lowers it so that a run stays short).
DxfTranslationRun runDxfTranslation(std::string_view source,
                                    const DxfImportOptions& options,
                                    std::int64_t recordLimit);
DxfTranslationRun runDxfTranslation(std::string_view source, const DxfImportOptions& options);

// The first fault of a TARN file's layout, empty when it is well formed:
// it starts with the identity VIEW 1 line and ends with "AUTO   " and
// "REDRAW " lines, every line ends with CR LF, and no line holds a lone CR
// or LF or a Ctrl-Z (where a TARN reader stops). Other bytes are the
// drawing's own and are kept.
std::string tarnLayoutProblem(std::string_view tarn);

// The first broken guarantee of a translation of source, empty when none.
// With readBack the TARN file is also translated to DXF (Release 10): it
// must raise none of the messages of a malformed TARN file (an unknown
// statement, bad array data or names) and give a well-formed DXF file.
std::string
dxfTranslationProblem(const DxfTranslationRun& run, std::string_view source, bool readBack = true);

// The option sets one DXF drawing is translated with, by variant: every
// TARN version, grouping, thickness and remarks varied, the font turned
// through its six choices.
std::vector<DxfImportOptions> dxfOptionSets(unsigned variant);

// A short description of options, for failure reports.
std::string describeDxfOptions(const DxfImportOptions& options);

// ===  The fuzz harness's inputs (tools/fuzz/dxf_to_tarn_fuzzer.cpp)
//
// An input is one option byte and the DXF drawing. The byte's bits 0-1 give
// the TARN version (A to D), bit 2 set turns grouping off, bit 3 set turns
// thickness off, bit 4 set turns remarks on, and bits 5-7 (modulo 6) the
// font key 1 to 6; the options are settled as the command line settles them.
DxfImportOptions dxfOptionsFromFuzzByte(std::uint8_t byte);

// The bound of replayed block records of a fuzz run: a drawing whose
// inserts multiply reaches it within milliseconds, where the translation's
// own bound takes a minute under the sanitizers.
constexpr std::int64_t FUZZ_BLOCK_RECORD_LIMIT = 5'000;
// A larger TARN file of a fuzz run is not read back: that would take most of
// the run.
constexpr std::size_t FUZZ_LARGEST_READ_BACK = 256 * 1024;

// What one fuzz input gives: its options, the translation's run and the first
// broken guarantee (empty when none), exactly as the harness translates and
// checks it. An input of no bytes is no drawing: nothing is translated.
struct DxfFuzzResult {
    DxfImportOptions options;
    DxfTranslationRun run;
    std::string problem;
};
DxfFuzzResult runDxfFuzzInput(std::string_view input);

} // namespace zentrav
