#pragma once
// Everything one translation of a DXF drawing into a TARN file owns from its
// reset to its end: the shell's files and message window, the options, the
// layer table, the counters of the views and groups written, the nesting of
// polylines and attribute sequences, and the private work directory of the
// block and mesh files. A fresh one is made for each translation.

#include "dxf_records/dxf_entity_record.h"
#include "dxf_records/layer_table.h"
#include "platform/work_directory.h"
#include "shell/options_file.h"
#include "shell/shell_state.h"

#include <array>
#include <cstdint>
#include <iconv.h>
#include <memory>
#include <string>
#include <type_traits>

namespace zentrav {

constexpr std::int32_t MAX_GROUPS = 128;          // GROUP statements of one translation
constexpr std::int16_t NO_DIMENSION_GROUP = 255;  // dimensionGroupWord: no group open
constexpr int MAX_INSERT_LEVELS = 40;             // nested inserts expanded at most
constexpr std::int64_t MAX_BLOCK_RECORDS_REPLAYED = 10'000'000; // per translation

// An open iconv converter, closed with its owner.
static_assert(std::is_pointer_v<iconv_t>);
struct IconvCloser {
    void operator()(void* converter) const { iconv_close(static_cast<iconv_t>(converter)); }
};
using IconvConverter = std::unique_ptr<void, IconvCloser>;

// The code page of the drawing's texts as its header settles it, and the
// converters the texts have needed so far, each opened at its first use
// (dxf_reader/text_encoding.h decodes with them).
struct TextEncoding {
    std::string codePage{};  // iconv name of the texts' code page; empty: code page 437 bytes
    IconvConverter source{}; // codePage to UTF-32
    std::array<IconvConverter, 5> multibyte{}; // the code pages of \M+1 to \M+5 to UTF-32
    IconvConverter codePage437{};              // UTF-32 to code page 437
    unsigned unavailable = 0;            // converters iconv could not open (bits), not tried again
    std::int64_t replacedCharacters = 0; // characters written as "?"
    std::u32string characters{};         // the text being decoded, its storage kept
};

// The arc of each bulge met so far that depends on the bulge alone: the
// included angle, its complement's half, and the two trigonometric values
// the radius and the centre take from them. Polylines repeat a few bulges
// (quarter and half circles, fillets of one size) over many segments: each
// value is computed once, by the same expressions, and reused bit for bit.
struct BulgeArc {
    long double bulge = 0.0L;
    long double theta = 0.0L;        // the included angle
    long double phi = 0.0L;          // (pi - theta) / 2 or (theta - pi) / 2
    long double chordDivisor = 0.0L; // 2 (1 - cos theta): the radius is chord / its root
    long double sinPhi = 0.0L;       // the distance of the centre from the chord per radius
};
struct BulgeArcs {
    static constexpr int SIZE = 8;
    std::array<BulgeArc, SIZE> arcs{};
    int count = 0;    // entries in use
    int replaced = 0; // the entry a new bulge takes once all are in use
};

// The cosine and sine of the insert angle that points were last turned
// through (radians): the records of a block expansion all turn by the
// angles of the same inserts, which then cost no repeated trigonometry.
struct InsertTurn {
    bool known = false;
    long double angle = 0.0L;
    long double cosine = 1.0L;
    long double sine = 0.0L;
};

struct DxfToTarnTranslation {
    ShellState& shell;          // messages, host files, source and target text
    DxfImportOptions options{}; // as asked or loaded; grouping goes off at the group limit
    LayerTable layers{};        // the drawing's layers; index = TARN level

    std::int32_t viewCounter = 8;  // number of the last VIEW written; the first is 9
    std::int32_t groupCounter = 0; // GROUP statements started, at most MAX_GROUPS
    std::int16_t dimensionGroupWord = NO_DIMENSION_GROUP; // the open dimension group
    std::int16_t groupMember = 1;  // member number within the open dimension group
    std::int16_t insertDepth = 0;  // 0 outside an insert expansion
    // The INSERTs being expanded: entry d is the insert of depth d (entry 1
    // the INSERT of the ENTITIES section, deeper ones from block files).
    OneBasedArray<DxfEntityRecord, MAX_INSERT_LEVELS> insertStack{};
    // Block records replayed so far by the drawing's insert expansions and
    // dimensions, against the bound that keeps a small drawing whose inserts
    // multiply from running for ever: once it is met (message 16, once), no
    // further block is replayed.
    std::int64_t blockRecordsReplayed = 0;
    std::int64_t blockRecordLimit = MAX_BLOCK_RECORDS_REPLAYED;
    bool blockReplayStopped = false;
    NestingState nesting = NestingState::None;

    // The source ended before the section or entity being read was closed:
    // reported once, after which every reading loop ends.
    bool sourceEnded = false;

    WorkDirectory workDirectory{}; // private directory of the *.BLK and *.COL files

    TextEncoding textEncoding{}; // how the drawing's texts are read into code page 437

    BulgeArcs bulgeArcs{};   // the arcs of the polylines' bulges
    InsertTurn insertTurn{}; // the last insert angle turned through

    // A TEXT statement's converted text, kept so that its storage serves
    // every text of the translation (the statements themselves are made in
    // place in the target's buffer).
    std::string statementLine{};
};

} // namespace zentrav
