#pragma once
// Everything one translation of a TARN drawing into a DXF file owns from its
// reset to its end: the shell's files and message window, the options, the
// DXF writer's state (extents, layer marks, block counters), the view table,
// the current attributes of the source, and the private work directory with
// the tables and block files that collect the DXF sections written ahead of
// the entities. A fresh one is made for each translation.

#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/turn_memo.h"
#include "dxf_writer/views.h"
#include "platform/text_writer.h"
#include "platform/work_directory.h"
#include "shell/options_file.h"
#include "shell/shell_state.h"
#include "tarn_records/tarn_entity.h"

#include <array>
#include <cstdint>

namespace zentrav {

// One answer of the statement keyword table, remembered by the keyword's
// eight letters (letter k in byte k - 1): the answer depends on the letters
// alone, and a drawing repeats a few keywords over and over.
struct RememberedKeyword {
    std::uint64_t letters = 0;
    StatementCode code = CODE_NONE;
    bool recognised = false; // false: message 5
    bool filled = false;     // letters and answer come from a real look-up
};
constexpr int REMEMBERED_KEYWORD_BITS = 6;   // 64 answers, direct-mapped by a hash of the letters
constexpr int REMEMBERED_QUALIFIER_BITS = 4; // 16 answers for the SET form's qualifiers

struct TarnToDxfTranslation {
    ShellState& shell;           // messages, host files, source and target text
    TarnToDxfOptions options{};  // as asked or loaded for this translation
    DxfWriterState writer{};     // extents, layer marks, tables state, block counters
    ViewTable viewTable{};       // entries 1 to viewCount defined; entry 0 never translatable
    std::int16_t viewCount = 1;  // view 1, the top view, is always defined
    std::int16_t viewsAhead = 0; // last views whose VIEW a second-pass run has not met yet
    CurrentAttributes current{}; // current view, colour, level, ... and text defaults

    WorkDirectory workDirectory{}; // private directory of TABLE.TMP, DIM_BLK.TMP, *.ARR
    TextWriter tablesFile{};       // TABLE.TMP while the first pass writes it
    TextWriter dimBlocksFile{};    // DIM_BLK.TMP while the first pass writes it

    bool dimBlocksOpen = false;     // DIM_BLK.TMP was created and takes block definitions
    bool dimensionEntities = false; // DIMENSION entities with *D blocks may be written (C, D)
    std::int64_t arrayPadding = 0;  // zeros written this pass for values ARRAYs left out
    bool textSeen = false;          // the source holds text-like statements
    bool graphicsSeen = false;      // the source holds graphic statements
    std::array<RememberedKeyword, std::size_t{1} << REMEMBERED_KEYWORD_BITS> rememberedKeywords{};
    std::array<RememberedKeyword, std::size_t{1} << REMEMBERED_QUALIFIER_BITS>
        rememberedQualifiers{};
    TurnMemo turns{}; // cosines and sines of the text angles met so far
};

} // namespace zentrav
