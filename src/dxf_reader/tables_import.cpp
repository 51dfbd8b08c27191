#include "dxf_reader/tables_import.h"

#include "dxf_reader/dxf_groups.h"
#include "dxf_reader/later_releases.h"
#include "dxf_reader/text_encoding.h"
#include "shell/messages.h"
#include "tarn_writer/translation.h"

#include <array>
#include <cstddef>
#include <cstdlib>

namespace zentrav {

namespace {

// Codes in message 22: four characters in the HEADER, three in a table.
constexpr std::size_t HEADER_CODE_WIDTH = 4;
constexpr std::size_t TABLE_CODE_WIDTH = 3;

constexpr std::int16_t LARGEST_COLOUR = 32767;

// DXF line type names by their first six characters, as DXF writes them.
struct LineTypePrefix {
    std::string_view prefix;
    std::int16_t code; // TARN line type
};

constexpr std::size_t LINE_TYPE_PREFIX_LENGTH = 6;
constexpr std::array<LineTypePrefix, 6> LINE_TYPE_PREFIXES{{
    {"CONTIN", 1},
    {"DASHED", 2},
    {"HIDDEN", 2},
    {"CENTER", 3},
    {"PHANTO", 4},
    {"DASHDO", 4},
}};

struct TableName {
    TableKind kind;
    std::string_view name;
};

// The seven tables recognised, as readName gives their names.
constexpr std::array<TableName, 7> TABLE_NAMES{{
    {TableKind::Layer, "LAYER"},
    {TableKind::Ucs, "UCS"},
    {TableKind::LineType, "LTYPE"},
    {TableKind::Style, "STYLE"},
    {TableKind::View, "VIEW"},
    {TableKind::Viewport, "VPORT"},
    {TableKind::DrawingManager, "DWGMGR"},
}};

std::string_view tableName(TableKind kind) {
    for (const TableName& table : TABLE_NAMES) {
        if (table.kind == kind) {
            return table.name;
        }
    }
    return "ERROR";
}

// The kinds a group code is allowed in, as a set of bits (1 << kind).
constexpr unsigned bitOf(TableKind kind) {
    return 1U << static_cast<unsigned>(kind);
}

constexpr unsigned EVERY_KIND = bitOf(TableKind::Layer) | bitOf(TableKind::Ucs) |
                                bitOf(TableKind::LineType) | bitOf(TableKind::Style) |
                                bitOf(TableKind::View) | bitOf(TableKind::Viewport) |
                                bitOf(TableKind::DrawingManager) | bitOf(TableKind::Error);

unsigned kindsAllowing(int code) {
    constexpr unsigned UCS = bitOf(TableKind::Ucs);
    constexpr unsigned LTYPE = bitOf(TableKind::LineType);
    constexpr unsigned STYLE = bitOf(TableKind::Style);
    constexpr unsigned VIEW = bitOf(TableKind::View);
    constexpr unsigned VPORT = bitOf(TableKind::Viewport);
    switch (code) {
    case 2:
    case 70:
        return EVERY_KIND;
    case 3:
        return LTYPE | STYLE;
    case 4:
        return STYLE;
    case 10:
    case 11:
    case 12:
    case 20:
    case 21:
    case 22:
        return UCS | VIEW | VPORT;
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 36:
    case 37:
    case 51:
    case 74:
    case 75:
    case 76:
    case 77:
    case 78:
        return VPORT;
    case 30:
        return UCS;
    case 31:
    case 32:
        return UCS | VIEW;
    case 40:
        return LTYPE | STYLE | VIEW | VPORT;
    case 41:
    case 42:
    case 50:
    case 71:
        return STYLE | VIEW | VPORT;
    case 43:
    case 44:
        return VIEW | VPORT;
    case 49:
        return LTYPE;
    case 72:
    case 73:
        return LTYPE | VPORT;
    default:
        return 0;
    }
}

// Codes below 90 that later releases added to the entries of a table:
// complex line types' shapes and texts (LTYPE), grid, colour and UCS
// settings (VPORT), orthographic views and their origins (VIEW, UCS). They
// are read past without message 22.
bool isLaterTableCode(TableKind kind, int code) {
    switch (kind) {
    case TableKind::LineType:
        return code == 9 || code == 44 || code == 45 || code == 46 || code == 50 || code == 74 ||
               code == 75;
    case TableKind::Viewport:
        return code == 1 || code == 60 || code == 61 || code == 63 || code == 65 || code == 79;
    case TableKind::View:
        return code == 1 || code == 79;
    case TableKind::Ucs:
        return code == 13 || code == 23 || code == 33 || code == 71 || code == 79;
    default:
        return false;
    }
}

// A table whose name is none of the seven: its groups are passed over up
// to its ENDTAB (or an ENDSEC that closes the section first, which is left
// in name). Its entries are never read, so the reader stays in step.
void skipUnknownTable(DxfToTarnTranslation& translation, std::string& name) {
    SourceText& source = translation.shell.sourceText;
    for (;;) {
        const int code = readGroupCode(source);
        if (sourceHasEnded(translation, "ENDTAB")) {
            name.clear();
            return;
        }
        if (code != 0) {
            skipValue(source);
            continue;
        }
        name = readName(source);
        if (name == "ENDTAB" || name == "ENDSEC") {
            return;
        }
    }
}

// The code line after a table's name: its entry count's 70, after the
// handle, owner and subclass groups that later releases put before it
// (passed over), into code. Any other code reports message 18; a 0 there
// is the code of the first entry (or of ENDTAB) of a table without its
// count. False when the source has ended.
bool readTableHead(DxfToTarnTranslation& translation, int& code) {
    SourceText& source = translation.shell.sourceText;
    if (sourceHasEnded(translation, "ENDTAB")) {
        return false;
    }
    code = readGroupCode(source);
    while (isLaterReleaseCode(code)) {
        skipValue(source);
        if (sourceHasEnded(translation, "ENDTAB")) {
            return false;
        }
        code = readGroupCode(source);
    }
    if (code != 70) {
        reportMessage(translation.shell, 18, groupCodeText(70, TABLE_CODE_WIDTH),
                      groupCodeText(code, TABLE_CODE_WIDTH));
    }
    return true;
}

// Line type codes and colours of the layers read, and layer "0"'s defaults
// from its definition.
void completeLayers(LayerTable& layers) {
    for (int k = 1; k <= layers.count; ++k) {
        LayerEntry& entry = layers.entries[static_cast<std::size_t>(k)];
        std::int16_t code = 0;
        lineTypeCodeOf(entry.lineTypeName, code);
        entry.lineTypeCode = code == 0 ? std::int16_t{1} : code;
        entry.colour = colourMagnitude(entry.colour);
        if (entry.name == "0") {
            LayerEntry& defaults = layers.entries[0];
            defaults.colour =
                entry.colour >= 1 && entry.colour <= 16 ? entry.colour : std::int16_t{7};
            defaults.lineTypeName = entry.lineTypeName;
            defaults.lineTypeCode = entry.lineTypeCode;
        }
    }
}

} // namespace

void initDxfImport(DxfToTarnTranslation& translation) {
    translation.options = DxfImportOptions{};
    // The start values, whatever the record's own defaults.
    translation.options.tarnVersion = TarnVersion::D;
    translation.options.grouping = false;
    translation.options.fillMode = true;
    translation.options.preserveThickness = true;
    translation.options.remarks = false;
    translation.options.textFontCode = 1;

    translation.viewCounter = 8;
    translation.groupCounter = 0;
    translation.dimensionGroupWord = NO_DIMENSION_GROUP;
    translation.groupMember = 1;
    translation.insertDepth = 0;
    translation.nesting = NestingState::None;
    translation.sourceEnded = false;
    translation.textEncoding = TextEncoding{};

    translation.layers = LayerTable{};
    LayerEntry& defaults = translation.layers.entries[0];
    defaults.name = "0";
    defaults.lineTypeName = "CONTINUOUS";
    defaults.lineTypeCode = 1;
    defaults.colour = 7;
}

std::string importHeader(DxfToTarnTranslation& translation) {
    ShellState& shell = translation.shell;
    SourceText& source = shell.sourceText;
    std::string currentLayer;
    // The value of the variable in hand; the values are kept from one
    // variable to the next, only the texts of $CLAYER, $ACADVER and
    // $DWGCODEPAGE and $FILLMODE's integer are used.
    std::string valueText;
    int integerValue = NO_GROUP_CODE; // none read yet: $FILLMODE alone leaves fill on
    std::string acadVersion;          // with dwgCodePage, the code page of the drawing's texts
    std::string dwgCodePage;

    int code = readGroupCode(source);
    while (code != 0 && !sourceHasEnded(translation, "ENDSEC")) {
        const std::string variable = readRawText(source, NAME_LENGTH);
        code = readGroupCode(source);
        while (code != 9 && code != 0 && !sourceHasEnded(translation, "ENDSEC")) {
            switch (code) {
            case 1:
            case 2:
            case 3: // $DWGCODEPAGE of Release 12 on
            case 5:
            case 6:
            case 7:
            case 8:
                valueText = readRawText(source, NAME_LENGTH);
                break;
            case 10: // x (also 40 and 50), y, z: read only to stay in step
            case 20:
            case 30:
            case 40:
            case 50:
                readRealValue(source);
                break;
            case 62:
            case 70:
                integerValue = readIntValue(source);
                break;
            default:
                valueText = readRawText(source, NAME_LENGTH);
                if (!isLaterReleaseCode(code)) {
                    reportMessage(shell, 22, "HEADER", groupCodeText(code, HEADER_CODE_WIDTH));
                }
                break;
            }
            code = readGroupCode(source);
        }
        if (variable == "$CLAYER") {
            currentLayer = valueText;
        } else if (variable == "$FILLMODE" && integerValue == 0) {
            translation.options.fillMode = false;
        } else if (variable == "$ACADVER") {
            acadVersion = valueText;
        } else if (variable == "$DWGCODEPAGE") {
            dwgCodePage = valueText;
        }
    }
    settleTextEncoding(translation.textEncoding, acadVersion, dwgCodePage);
    if (!sourceHasEnded(translation, "ENDSEC")) {
        expectName(shell, "ENDSEC");
    }
    return currentLayer;
}

void importTables(DxfToTarnTranslation& translation) {
    ShellState& shell = translation.shell;
    SourceText& source = shell.sourceText;
    LayerTable& layers = translation.layers;
    TableKind kind = TableKind::Error;

    // The code line of the section's structure, unless the source has ended
    // before it (then nothing more is read).
    auto expectStructure = [&](int expected, std::string_view closing) {
        if (sourceHasEnded(translation, closing)) {
            return false;
        }
        expectGroupCode(shell, expected);
        return true;
    };

    std::string name;
    if (expectStructure(0, "ENDSEC")) {
        name = readName(source);
    }
    while (!translation.sourceEnded && name != "ENDSEC") {
        // name is normally TABLE; it is not compared.
        if (!expectStructure(2, "ENDSEC")) {
            break;
        }
        const std::string table = readName(source);
        if (table == "ENDSEC") {
            // Out of step, the reader has come to the section's end where a
            // table name belongs: the section is closed, and nothing after
            // it is taken for a table.
            break;
        }
        bool known = false;
        for (const TableName& candidate : TABLE_NAMES) {
            if (table == candidate.name) {
                kind = candidate.kind;
                known = true;
            }
        }
        if (!known) {
            skipUnknownTable(translation, name);
            if (translation.sourceEnded || name == "ENDSEC") {
                break;
            }
        } else {
            int head = 0;
            if (!readTableHead(translation, head)) {
                break;
            }
            if (head != 0) {
                readIntValue(source); // the table's entry count, not needed
                if (!expectStructure(0, "ENDTAB")) {
                    break;
                }
            }
            name = readName(source);
            while (name == tableName(kind) && !sourceHasEnded(translation, "ENDTAB")) {
                LayerEntry scratch; // a definition past the 256th, dropped
                LayerEntry* entry = &scratch;
                const bool beyondLimit = kind == TableKind::Layer && layers.count >= MAX_LAYERS;
                if (kind == TableKind::Layer && !beyondLimit) {
                    ++layers.count;
                    entry = &layers.entries[static_cast<std::size_t>(layers.count)];
                }
                int code = readGroupCode(source);
                while (code != 0 && !sourceHasEnded(translation, "ENDTAB")) {
                    if (kind == TableKind::Layer) {
                        readLayerGroup(translation, code, *entry, beyondLimit);
                    } else {
                        checkTableGroup(translation, kind, code);
                    }
                    code = readGroupCode(source);
                }
                name = readName(source);
            }
            if (name != "ENDTAB" && sourceHasEnded(translation, "ENDTAB")) {
                break;
            }
        }
        // name is normally ENDTAB here.
        if (!expectStructure(0, "ENDSEC")) {
            break;
        }
        name = readName(source);
    }
    completeLayers(layers);
}

void readLayerGroup(DxfToTarnTranslation& translation,
                    int code,
                    LayerEntry& entry,
                    bool beyondLimit) {
    ShellState& shell = translation.shell;
    SourceText& source = shell.sourceText;
    switch (code) {
    case 2:
        entry.name = readRawText(source, NAME_LENGTH);
        if (beyondLimit) {
            reportMessage(shell, 29, entry.name, " ");
        }
        break;
    case 6:
        entry.lineTypeName = readRawText(source, NAME_LENGTH);
        break;
    case 62:
        entry.colour = static_cast<std::int16_t>(readIntValue(source));
        break;
    case 70:
        readIntValue(source); // the layer flags are not used
        break;
    default:
        if (!isLaterReleaseCode(code)) {
            reportMessage(shell, 22, "LAYER", groupCodeText(code, TABLE_CODE_WIDTH));
        }
        skipValue(source);
        break;
    }
}

void checkTableGroup(DxfToTarnTranslation& translation, TableKind kind, int code) {
    skipValue(translation.shell.sourceText);
    if ((kindsAllowing(code) & bitOf(kind)) == 0 && !isLaterReleaseCode(code) &&
        !isLaterTableCode(kind, code)) {
        reportMessage(translation.shell, 22, tableName(kind),
                      groupCodeText(code, TABLE_CODE_WIDTH));
    }
}

std::int16_t colourMagnitude(std::int16_t colour) {
    const int magnitude = std::abs(static_cast<int>(colour));
    return static_cast<std::int16_t>(magnitude > LARGEST_COLOUR ? LARGEST_COLOUR : magnitude);
}

void lineTypeCodeOf(std::string_view lineTypeName, std::int16_t& code) {
    const std::string_view firstSix = lineTypeName.substr(0, LINE_TYPE_PREFIX_LENGTH);
    for (const LineTypePrefix& entry : LINE_TYPE_PREFIXES) {
        if (firstSix == entry.prefix) {
            code = entry.code;
            return;
        }
    }
}

} // namespace zentrav
