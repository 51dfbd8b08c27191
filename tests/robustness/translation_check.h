#pragma once
// Hostile TARN drawings translated to DXF in memory, and what every such
// translation must still guarantee: it ends, reads no more statements than
// the drawing has lines, writes a DXF file whose sections, tables, blocks and
// polylines are closed and whose groups are well formed, reports only the
// numbered messages, and leaves no work directory or work file behind.
// Shared by the robustness test and the fuzz harness.

#include "shell/options_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zentrav {

// A file the drawing refers to (the text file of an FTEXT statement).
struct SideFile {
    std::string name;  // as the statement names it
    std::string bytes; // its contents
};

// What one translation left behind.
struct TranslationRun {
    std::string dxf;                  // the target file's bytes
    std::vector<int> messageNumbers;  // the numbered messages shown, in order
    std::int32_t entityCount = -1;    // statement lines read by the last run
    std::vector<std::string> strays;  // files left that are neither target, CTRL.VAR nor given
    bool workDirectoriesLeft = false; // a work directory was not removed
    std::string exception;            // what escaped the translation, empty when nothing
};

// Translates source with the options (settled as the command line settles
// them) on a fresh file system in memory holding the side files.
TranslationRun runTranslation(std::string_view source,
                              const TarnToDxfOptions& options,
                              const std::vector<SideFile>& sideFiles = {});

// The lines of a source as its reader counts them: a line ends at CR LF, a
// lone LF or a lone CR; a last line without its end counts too.
long sourceLineCount(std::string_view source);

// The first fault of a DXF file's layout, empty when it is well formed:
// every line ends with CR LF, code and value lines alternate, codes are
// integers and values parse by their code's kind (reals, 16-bit and 32-bit
// integers, non-empty names for group 0), every SECTION has its name and its
// ENDSEC, TABLE its ENDTAB, BLOCK its ENDBLK, a POLYLINE's VERTEX list its
// SEQEND, nothing but SECTION stands outside a section, the file ends with
// "  0\r\nEOF\r\n", every block an INSERT or DIMENSION names is defined once
// and every block defined is named by exactly one INSERT or DIMENSION (one
// block per statement; an anonymous one may stay unnamed), and every layer
// and line type an entity names is in its table.
std::string dxfLayoutProblem(std::string_view dxf);

// The first broken guarantee of a translation of source, empty when none.
std::string translationProblem(const TranslationRun& run, std::string_view source);

// The option sets one drawing is translated with: all four DXF versions,
// each older version in 2-D and 3-D output (Release 10 is always 3-D), the
// 2-D output elevated or not and the other answers varied by variant. A
// large drawing gets each version once, with 2-D, 3-D and elevated 2-D
// output among them, so the test stays quick under the sanitizers.
std::vector<TarnToDxfOptions> optionSets(unsigned variant, bool large = false);

// A short description of options, for failure reports.
std::string describeOptions(const TarnToDxfOptions& options);

// bytes with control and non-ASCII characters escaped, cut after limit.
std::string escapedBytes(std::string_view bytes, std::size_t limit = 600);

} // namespace zentrav
