/*
 * Builds the frame of a DXF file around its entities: header, tables, blocks, the entities section
 * and the end mark. Layers and dimension blocks are gathered in work files first, because their
 * sections stand before the entities in the target, and are copied in when the target is begun.
 * All functions share the state in TarnToDxfTranslation, which initDxfWriter must reset before
 * anything else. Then beginTablesFile, writeLayerEntry and extendExtents collect layers and
 * extents, endTablesFile finishes the tables, and writeDxfFile puts the parts together. Extents
 * and layers must therefore be complete before writeDxfFile runs.
 */
#include "dxf_writer/dxf_sections.h"

#include "dxf_writer/dxf_groups.h"
#include "dxf_writer/translation.h"
#include "platform/fatal_io_error.h"
#include "platform/source_text.h"
#include "shell/messages.h"

#include <cmath>
#include <string_view>

namespace zentrav {

namespace {

constexpr std::string_view TABLES_FILE = "TABLE.TMP";
constexpr std::string_view DIM_BLOCKS_FILE = "DIM_BLK.TMP";

constexpr int MESSAGE_NO_TEMPORARY_SPACE = 9; // "Temporary file space unavailable"
constexpr int LAYER_TABLE_ENTRIES = 257;      // the most layers the LAYER table announces
constexpr long double HEADER_MARGIN = 0.05L;  // of the drawing's width and height, per side

// One row of the LTYPE table. patternLength is the sum of the element lengths without their signs,
// for CENTER 1.0 + 0.25 + 0.25 + 0.25 = 1.75, and has to be changed together with them. Elements
// past elementCount are zero and are not written.
struct LineTypeEntry {
    std::string_view name;
    std::string_view description;
    long double patternLength;
    int elementCount;
    std::array<long double, 6> elements; // positive: dash, negative: gap
};

// The line types of TARN line types 1 to 4, in that order.
constexpr std::array<LineTypeEntry, 4> LINE_TYPES{{
    {"CONTINUOUS", "Solid line", 0.0L, 0, {}},
    {"DASHED", "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- ", 0.75L, 2, {0.5L, -0.25L}},
    {"CENTER",
     "---- - ---- - ---- - ---- - ---- - ---- - ----",
     1.75L,
     4,
     {1.0L, -0.25L, 0.25L, -0.25L}},
    {"HIDDEN",
     "----- - - ----- - - ----- - - ----- - - ----",
     2.5L,
     6,
     {1.25L, -0.25L, 0.25L, -0.25L, 0.25L, -0.25L}},
}};

// DXF colour numbers of the TARN colours 1 to 15 (index 0 unused).
constexpr std::array<std::int16_t, 16> DXF_COLOURS{0,  11, 9, 10, 2, 12, 14, 8,
                                                   13, 5,  3, 4,  1, 6,  15, 7};

// Writes the whole LTYPE table from LINE_TYPES, with the entry count taken from the array, so a
// new row needs no change here. Layer entries refer to these line types by name.
void writeLineTypeTable(TextWriter& file) {
    writeTextGroup(file, 0, "TABLE");
    writeTextGroup(file, 2, "LTYPE");
    writeIntGroup(file, 70, static_cast<int>(LINE_TYPES.size()));
    for (const LineTypeEntry& lineType : LINE_TYPES) {
        writeTextGroup(file, 0, "LTYPE");
        writeTextGroup(file, 2, lineType.name);
        writeIntGroup(file, 70, 64);
        // The descriptions are longer than the 12 characters that writeTextGroup keeps, so they
        // need the long form.
        writeLongTextGroup(file, 3, lineType.description);
        writeIntGroup(file, 72, 65); // alignment code "A"
        writeIntGroup(file, 73, lineType.elementCount);
        writeRealGroup(file, 40, lineType.patternLength);
        for (int i = 0; i < lineType.elementCount; ++i) {
            writeRealGroup(file, 49, lineType.elements[static_cast<std::size_t>(i)]);
        }
    }
    writeTextGroup(file, 0, "ENDTAB");
}

// A table head announcing 0 entries, closed at once.
void writeEmptyTable(TextWriter& file, std::string_view name) {
    writeTextGroup(file, 0, "TABLE");
    writeTextGroup(file, 2, name);
    writeIntGroup(file, 70, 0);
    writeTextGroup(file, 0, "ENDTAB");
}

// Creates a work file for writing; false when it cannot be created.
bool createWorkFile(TarnToDxfTranslation& translation, TextWriter& file, std::string_view name) {
    // The work directory is made on first need, so whichever work file comes first creates it. The
    // writer is opened only after both the directory and the stream exist; on failure it is left
    // untouched.
    if (!ensureWorkDirectory(translation)) {
        return false;
    }
    const std::string fileName = translation.workDirectory.fileName(name);
    std::unique_ptr<OutputStream> stream = translation.shell.files.create(fileName);
    if (stream == nullptr) {
        return false;
    }
    file.open(std::move(stream), fileName);
    return true;
}

// Copies a work file into the target line by line (each line cut to 79
// characters) and deletes it; message 9 when it cannot be opened.
void copyWorkFile(TarnToDxfTranslation& translation, std::string_view name) {
    ShellState& shell = translation.shell;
    std::unique_ptr<InputStream> stream;
    std::string fileName;
    // Without an open work directory the stream stays null and ends in the same message as a file
    // that cannot be opened.
    if (translation.workDirectory.isOpen()) {
        fileName = translation.workDirectory.fileName(name);
        stream = shell.files.openRead(fileName);
    }
    if (stream == nullptr) {
        reportMessage(shell, MESSAGE_NO_TEMPORARY_SPACE, " ", " ");
        return;
    }
    SourceText workFile;
    workFile.open(std::move(stream), fileName);
    std::string line;
    while (!workFile.eof()) {
        line.clear();
        while (!workFile.eoln()) {
            const char character = workFile.read();
            // Characters past the limit are still read but dropped, so that the loop reaches the
            // end of the line.
            if (line.size() < MAX_TEXT) {
                line.push_back(character);
            }
        }
        // Steps over the line end; without it eoln would stay true and the outer loop would not
        // advance.
        workFile.skipLine();
        shell.targetText.writeLine(line);
    }
    // Closed before the removal, since some platforms refuse to delete an open file.
    workFile.close();
    shell.files.remove(fileName);
}

} // namespace

// Can be called repeatedly: an open directory is kept as it is. A FatalIoError during creation
// becomes a false result, so the caller can carry on without work files; other exceptions pass
// through.
bool ensureWorkDirectory(TarnToDxfTranslation& translation) {
    if (translation.workDirectory.isOpen()) {
        return true;
    }
    try {
        translation.workDirectory.create(translation.shell.files,
                                         workDirectoryNearName(translation.shell));
    } catch (const FatalIoError&) {
        return false;
    }
    return translation.workDirectory.isOpen();
}

// Puts options, flags, writer state, current attributes and the view table back to their starting
// values. Options chosen by a caller have to be set after this call, as it overwrites them.
// Replacing the writer state also forgets the collected extents and the levels already written.
void initDxfWriter(TarnToDxfTranslation& translation) {
    TarnToDxfOptions& options = translation.options;
    options.dxfVersion = 'D';
    options.outputDims = 4;
    options.usePolylines = false;
    options.arcsToPolylines = 'N';
    options.translateViewDrawing = false;
    options.translateViewText = false;
    options.textGraphicsBlend = '?';
    options.splineSegments = 0;

    translation.dimBlocksOpen = false;
    translation.dimensionEntities = false;
    translation.textSeen = false;
    translation.graphicsSeen = false;

    translation.writer = DxfWriterState{};
    translation.shell.entityCount = -1;
    translation.current = CurrentAttributes{};
    // Must follow the reset of translation.current, which would otherwise overwrite these text
    // defaults.
    resetTextDefaults(translation);

    translation.viewTable = ViewTable{};
    translation.viewTable[0].ecsStatus = ECS_UNTRANSLATABLE;
    // View 1 is the top view. With the identity matrix its z axis is (0, 0, 1), so putExtrusion
    // writes no groups for it. Entry 0 stands for no usable view and is marked untranslatable.
    ViewEntry& topView = translation.viewTable[1];
    topView.number = 1;
    topView.ecsStatus = ECS_DIRECT;
    topView.matrix = identityMatrix();
    translation.viewCount = 1;
    translation.viewsAhead = 0;
}

void resetTextDefaults(TarnToDxfTranslation& translation) {
    CurrentAttributes& current = translation.current;
    current.currentTextHeight = Float48(1.0L);
    current.currentTextAspect = Float48(1.0L);
    current.currentTextAngle = Float48(0.0L);
    current.currentTextFont = 1;
}

// Widens the extents to take in one point. A minimum x above the maximum x means that no point has
// been taken yet; the first point then becomes both corners. Testing x alone is enough, because x
// and y are set together there.
void extendExtents(TarnToDxfTranslation& translation, long double x, long double y) {
    HeaderPoint& minimum = translation.writer.extents[0];
    HeaderPoint& maximum = translation.writer.extents[1];
    if (value(minimum.x) > value(maximum.x)) {
        minimum.x = maximum.x = Float48(x);
        minimum.y = maximum.y = Float48(y);
        return;
    }
    if (x < value(minimum.x)) {
        minimum.x = Float48(x);
    } else if (x > value(maximum.x)) {
        // After the first point the minimum is not above the maximum, so a value can lie beyond
        // one side at most and the else branch misses nothing.
        maximum.x = Float48(x);
    }
    if (y < value(minimum.y)) {
        minimum.y = Float48(y);
    } else if (y > value(maximum.y)) {
        maximum.y = Float48(y);
    }
}

// True when the box lies within the extents, edges included. Empty extents contain nothing, which
// the first comparison ensures.
bool extentsContain(const TarnToDxfTranslation& translation,
                    long double xLow,
                    long double yLow,
                    long double xHigh,
                    long double yHigh) {
    const HeaderPoint& minimum = translation.writer.extents[0];
    const HeaderPoint& maximum = translation.writer.extents[1];
    return value(minimum.x) <= value(maximum.x) && xLow >= value(minimum.x) &&
           xHigh <= value(maximum.x) && yLow >= value(minimum.y) && yHigh <= value(maximum.y);
}

// Replaces a TARN colour by its DXF number in place, for example 12 by 1 and 15 by 7; values
// outside 1 to 15 stay as they are. Apply it only once per colour: 1 becomes 11, and a second call
// would turn that into 4.
void mapColour(std::int16_t& colour) {
    if (colour >= 1 && colour <= 15) {
        colour = DXF_COLOURS[static_cast<std::size_t>(colour)];
    }
}

// Starts the tables work file and leaves its LAYER table open, so that writeLayerEntry can append
// to it until endTablesFile closes it. On failure tablesFailed records the reason.
void beginTablesFile(TarnToDxfTranslation& translation) {
    TextWriter& file = translation.tablesFile;
    if (!createWorkFile(translation, file, TABLES_FILE)) {
        translation.writer.tablesFailed = TABLES_CREATE_FAILED;
        return;
    }
    translation.writer.tablesFailed = 0;
    writeTextGroup(file, 0, "SECTION");
    writeTextGroup(file, 2, "TABLES");
    writeLineTypeTable(file);
    writeTextGroup(file, 0, "TABLE");
    writeTextGroup(file, 2, "LAYER");
    // The table head is written before the layers are known, so it gives a fixed upper limit
    // instead of a count.
    writeIntGroup(file, 70, LAYER_TABLE_ENTRIES);
    // Layer 0 is written here directly, since writeLayerEntry accepts levels from 1 upwards only.
    writeTextGroup(file, 0, "LAYER");
    writeTextGroup(file, 2, "0");
    writeIntGroup(file, 70, 0);
    writeIntGroup(file, 62, 7);
    writeTextGroup(file, 6, "CONTINUOUS");
}

// Adds the layer of an entity the first time its level turns up. The first entity of a level thus
// fixes the layer's name, line type and colour; later ones change nothing. The colour is written
// as it stands in the record, without mapping.
void writeLayerEntry(TarnToDxfTranslation& translation, const TarnEntity& entity) {
    DxfWriterState& writer = translation.writer;
    if (writer.tablesFailed != 0 || !translation.tablesFile.isOpen() || entity.level < 1 ||
        entity.level > MAX_LEVEL) {
        return;
    }
    const auto level = static_cast<std::size_t>(entity.level);
    if (writer.levelWritten[level]) {
        return;
    }
    writer.levelWritten[level] = true;
    TextWriter& file = translation.tablesFile;
    writeTextGroup(file, 0, "LAYER");
    writeTextGroup(file, 2, entity.layerName);
    writeIntGroup(file, 70, 64);
    writeTextGroup(file, 6, entity.lineTypeName);
    writeIntGroup(file, 62, entity.colour);
}

// Closes the LAYER table, adds the empty STYLE and VIEW tables and ends the section. It then opens
// the BLOCKS section and leaves it open on purpose: copyTablesAndBlocks appends the dimension
// blocks and writes the ENDSEC.
void endTablesFile(TarnToDxfTranslation& translation) {
    TextWriter& file = translation.tablesFile;
    if (!file.isOpen()) {
        return;
    }
    writeTextGroup(file, 0, "ENDTAB");
    writeEmptyTable(file, "STYLE");
    writeEmptyTable(file, "VIEW");
    writeTextGroup(file, 0, "ENDSEC");
    writeTextGroup(file, 0, "SECTION");
    writeTextGroup(file, 2, "BLOCKS");
    file.close();
}

// Reads dxfVersion at the time of the call, so the version must be chosen before. Dimension
// entities are enabled for versions C and D only, and only if the file could be created.
bool createDimBlocksFile(TarnToDxfTranslation& translation) {
    if (!createWorkFile(translation, translation.dimBlocksFile, DIM_BLOCKS_FILE)) {
        return false;
    }
    translation.dimBlocksOpen = true;
    const char version = translation.options.dxfVersion;
    translation.dimensionEntities = version == 'C' || version == 'D';
    return true;
}

// dimBlocksOpen stays true here, because copyTablesAndBlocks uses it to tell that there is a block
// file to copy.
void closeDimBlocksFile(TarnToDxfTranslation& translation) {
    translation.dimBlocksFile.close();
}

// Writes the two corners twice, first under their stored names and then as the drawing limits,
// both with the margin added. For x from 0 to 100 the margin is 5, giving -5 and 105. The corners
// are a copy, so the collected extents stay unwidened.
void writeHeaderVariables(TarnToDxfTranslation& translation) {
    std::array<HeaderPoint, 2> corners = translation.writer.extents;
    const long double dx = HEADER_MARGIN * std::fabs(value(corners[1].x) - value(corners[0].x));
    const long double dy = HEADER_MARGIN * std::fabs(value(corners[1].y) - value(corners[0].y));
    corners[0].x = Float48(value(corners[0].x) - dx);
    corners[0].y = Float48(value(corners[0].y) - dy);
    corners[1].x = Float48(value(corners[1].x) + dx);
    corners[1].y = Float48(value(corners[1].y) + dy);
    TextWriter& file = translation.shell.targetText;
    const auto writeCorners = [&file, &corners] {
        for (const HeaderPoint& corner : corners) {
            writeTextGroup(file, 9, corner.name);
            writeRealGroup(file, 10, value(corner.x));
            writeRealGroup(file, 20, value(corner.y));
        }
    };
    writeCorners();
    corners[0].name = "$LIMMIN";
    corners[1].name = "$LIMMAX";
    writeCorners();
}

void copyTablesAndBlocks(TarnToDxfTranslation& translation) {
    // A work file still open for writing is finished first, so that none of
    // its buffered lines is missing from the copy.
    translation.tablesFile.close();
    copyWorkFile(translation, TABLES_FILE);
    if (translation.dimBlocksOpen) {
        translation.dimBlocksFile.close();
        copyWorkFile(translation, DIM_BLOCKS_FILE);
    }
    // Ends the BLOCKS section that endTablesFile opened, with or without dimension blocks in it.
    writeTextGroup(translation.shell.targetText, 0, "ENDSEC");
}

// Writes everything that stands before the first entity and leaves the ENTITIES section open for
// endDxfEntities to close. The extents are written here, so points added later no longer reach the
// header.
void beginDxfEntities(TarnToDxfTranslation& translation) {
    TextWriter& target = translation.shell.targetText;
    writeTextGroup(target, 0, "SECTION");
    writeTextGroup(target, 2, "HEADER");
    writeHeaderVariables(translation);
    writeTextGroup(target, 0, "ENDSEC");
    copyTablesAndBlocks(translation);
    writeTextGroup(target, 0, "SECTION");
    writeTextGroup(target, 2, "ENTITIES");
    // The tables are already in the target, so a layer first met from now on can no longer be
    // added.
    translation.writer.tablesFailed = TABLES_CLOSED;
}

void endDxfEntities(TarnToDxfTranslation& translation) {
    TextWriter& target = translation.shell.targetText;
    writeTextGroup(target, 0, "ENDSEC");
    writeTextGroup(target, 0, "EOF");
}

// Runs the writing in its fixed order. An empty writeEntities is allowed and gives an ENTITIES
// section with nothing in it. An exception from the callback skips the closing groups.
void writeDxfFile(TarnToDxfTranslation& translation,
                  const std::function<void(TarnToDxfTranslation&)>& writeEntities) {
    beginDxfEntities(translation);
    if (writeEntities) {
        writeEntities(translation);
    }
    endDxfEntities(translation);
}

} // namespace zentrav
