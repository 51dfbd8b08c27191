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

#include <cstdint>
#include <string>

namespace zentrav {

constexpr std::int32_t MAX_GROUPS = 128;          // GROUP statements of one translation
constexpr std::int16_t NO_DIMENSION_GROUP = 255;  // dimensionGroupWord: no group open
constexpr int MAX_INSERT_LEVELS = 40;             // nested inserts expanded at most
constexpr std::int64_t MAX_BLOCK_RECORDS_REPLAYED = 10'000'000; // per translation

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

    // The statement line the writers build, kept so that its storage serves
    // every statement of the translation.
    std::string statementLine{};
};

} // namespace zentrav
