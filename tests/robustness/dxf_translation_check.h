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

} // namespace zentrav
