#include "dxf_reader/dxf_to_tarn.h"

#include "common/number_format.h"
#include "dxf_reader/blocks.h"
#include "dxf_reader/dxf_groups.h"
#include "dxf_reader/entities.h"
#include "dxf_reader/later_releases.h"
#include "dxf_reader/tables_import.h"
#include "dxf_reader/text_encoding.h"
#include "shell/console.h"
#include "shell/messages.h"
#include "tarn_writer/tarn_writers.h"
#include "tarn_writer/text_fonts.h"
#include "tarn_writer/translation.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zentrav {

namespace {

constexpr int ESCAPE = ShellState::ESCAPE_KEY;
constexpr int NO_KEY = 0; // no question was asked
constexpr int DIALOG_WINDOW = 3;
constexpr std::size_t WINDOW_3_WIDTH = 39; // column 40 stays free: no row wraps by itself

// The first line of a binary DXF file (a Ctrl-Z follows its line end, where
// the text reader stops).
constexpr std::string_view BINARY_DXF_SENTINEL = "AutoCAD Binary DXF";

constexpr std::array<std::string_view, 4> TARN_VERSION_NAMES{
    "Version 5.0x", "Version 5.1x", "Version 6.01", "Version 6.02 and later"};

// One answer key, upper-cased; a function or cursor key is one key press.
int readAnswer(Console& console) {
    return readKeyPress(console);
}

void echoAnswer(Console& console, char answer, int column, int row) {
    writeAt(console, std::string_view(&answer, 1), WHITE, column, row, WHITE);
}

// A question of two rows at rows row and row + 1, its bracketed default
// after the second; returns the key read.
int askYesNo(Console& console,
             int row,
             std::string_view first,
             std::string_view second,
             std::string_view fallback) {
    writeAt(console, first, LIGHT_RED, 1, row, LIGHT_RED);
    writeAt(console, second, LIGHT_RED, 1, row + 1, WHITE);
    writeText(console, fallback);
    return readAnswer(console);
}

int askVersion(DxfToTarnTranslation& translation) {
    Console& console = translation.shell.console;
    writeAt(console, "For which VELDAR TARN version", LIGHT_RED, 1, 1, LIGHT_RED);
    writeAt(console, "is this file being written?", LIGHT_RED, 1, 2, WHITE);
    for (std::size_t i = 0; i < TARN_VERSION_NAMES.size(); ++i) {
        const std::string choice = std::string(" ") + static_cast<char>('A' + i) + " - ";
        writeAt(console, choice, WHITE, 1, static_cast<int>(3 + i), LIGHT_RED);
        writeText(console, TARN_VERSION_NAMES[i]);
    }
    writeAt(console, "Enter your choice (A-D): ", LIGHT_RED, 1, 7, WHITE);
    writeText(console, "[D] ");
    const int key = readAnswer(console);
    if (key == 'A' || key == 'B' || key == 'C') {
        translation.options.tarnVersion = static_cast<TarnVersion>(key);
    }
    return key;
}

// The four questions; the key that ended the dialog.
int askImportOptions(DxfToTarnTranslation& translation) {
    Console& console = translation.shell.console;
    DxfImportOptions& options = translation.options;
    selectWindow(console, DIALOG_WINDOW);
    int key = askVersion(translation);
    if (key == ESCAPE) {
        return key;
    }
    clearWindow(console);
    int row = 2;
    if (options.tarnVersion != TarnVersion::A) {
        key = askYesNo(console, 2, "Group the individual blocks and", "polylines (Y/N)? ", "[Y] ");
        if (key == ESCAPE) {
            return key;
        }
        options.grouping = key != 'N';
        echoAnswer(console, options.grouping ? 'Y' : 'N', 18, 3);
        row = 5;
    }
    key = askYesNo(console, row, "Preserve the thickness of the", "entities (Y/N)? ", "[Y] ");
    if (key == ESCAPE) {
        return key;
    }
    options.preserveThickness = key != 'N';
    echoAnswer(console, options.preserveThickness ? 'Y' : 'N', 17, row + 1);
    row += 3;
    key = askYesNo(console, row, "Add insert and polyline remarks", "to the file (Y/N)? ", "[N] ");
    if (key == ESCAPE) {
        return key;
    }
    options.remarks = key == 'Y';
    echoAnswer(console, options.remarks ? 'Y' : 'N', 20, row + 1);
    writeDxfImportOptions(translation.shell, options);
    return key;
}

// Closes the target and deletes it: the translation does not start.
void discardTarget(ShellState& shell) {
    if (shell.targetText.isOpen()) {
        const std::string target = shell.targetText.name();
        shell.targetText.abandon();
        if (!shell.pendingTarget.inPlace) { // a device written in place stays
            shell.files.remove(target);
        }
    }
}

// True when the source is a binary DXF file, which is not read as text;
// the source is back at its start either way.
bool isBinaryDxf(SourceText& source) {
    std::string firstLine;
    while (!source.eoln() && firstLine.size() <= BINARY_DXF_SENTINEL.size()) {
        firstLine += source.read();
    }
    source.rewind();
    return firstLine == BINARY_DXF_SENTINEL;
}

constexpr std::string_view BINARY_DXF_REASON =
    "a binary DXF file; only DXF files in text form are translated";

std::string binaryDxfNotice(const ShellState& shell) {
    return shell.sourceText.name() + " is " + std::string(BINARY_DXF_REASON) + ".";
}

// The notice in window 3, broken at blanks, then a key; the target is
// deleted and the job ends without a summary.
void refuseBinaryDxf(ShellState& shell) {
    Console& console = shell.console;
    selectWindow(console, DIALOG_WINDOW);
    clearWindow(console);
    std::string notice = binaryDxfNotice(shell);
    std::string_view rest = notice;
    int row = 1;
    while (!rest.empty() && row < 9) {
        std::size_t length = rest.size();
        if (length > WINDOW_3_WIDTH) {
            const std::size_t blank = rest.rfind(' ', WINDOW_3_WIDTH);
            length = blank == std::string_view::npos || blank == 0 ? WINDOW_3_WIDTH : blank;
        }
        writeAt(console, rest.substr(0, length), WHITE, 1, row, WHITE);
        rest.remove_prefix(length);
        while (!rest.empty() && rest.front() == ' ') {
            rest.remove_prefix(1);
        }
        ++row;
    }
    writeAt(console, "Press any key to continue. . .", LIGHT_RED, 1, row + 1, WHITE);
    readKeyPress(console);
    discardTarget(shell);
    shell.entityCount = -1;
}

// The first line of every TARN file written: view 1 as the identity.
void writeOpeningView(TextWriter& target) {
    std::string line = "VIEW    1";
    for (int i = 1; i <= 9; ++i) {
        line += i == 1 || i == 5 || i == 9 ? ",  1.0000" : ",  0.0000";
    }
    target.writeLine(line);
}

// The level, line type and colour of the drawing's current layer, made
// current in the TARN file; nothing when the layer is not in the table.
void writeCurrentLevel(DxfToTarnTranslation& translation, const std::string& layerName) {
    const LayerTable& layers = translation.layers;
    int level = 0;
    for (int k = 1; k <= layers.count; ++k) {
        if (layers.entries[static_cast<std::size_t>(k)].name == layerName) {
            level = k;
            break;
        }
    }
    if (level == 0) {
        return;
    }
    const LayerEntry& layer = layers.entries[static_cast<std::size_t>(level)];
    std::int16_t lineType = 0;
    lineTypeCodeOf(layer.lineTypeName, lineType);
    if (lineType == 0) {
        lineType = 1;
    }
    TextWriter& target = translation.shell.targetText;
    const bool versionA = translation.options.tarnVersion == TarnVersion::A;
    std::string line = versionA ? "SETLEV  " : "SET LEVEL, ";
    appendInteger(line, level);
    target.writeLine(line);
    line = versionA ? "SETTYP  " : "SET LINETYPE, ";
    appendInteger(line, lineType);
    target.writeLine(line);
    target.write(versionA ? "SETCOL  " : "SET COLOR, ");
    writeColour(translation, layer.colour);
    target.endLine();
}

constexpr int COMMENT_CODE = 999;
constexpr std::size_t EXPECTED_CODE_WIDTH = 3; // codes in message 18

// The code 0 before a SECTION, EOF or whatever stands between the sections:
// comments (999) before it are passed over; any other code reports message
// 18 as a structure out of place.
void expectSectionCode(DxfToTarnTranslation& translation) {
    ShellState& shell = translation.shell;
    SourceText& source = shell.sourceText;
    int code = readGroupCode(source);
    while (code == COMMENT_CODE && !sourceHasEnded(translation, "EOF")) {
        skipValue(source);
        code = readGroupCode(source);
    }
    if (code != 0) {
        reportMessage(shell, 18, groupCodeText(0, EXPECTED_CODE_WIDTH),
                      groupCodeText(code, EXPECTED_CODE_WIDTH));
    }
}

// A section without drawing entities (CLASSES, OBJECTS, ...) after its name
// line, passed over up to and including its ENDSEC; returns "EOF" when the
// file's end item comes first, else "ENDSEC" (or empty once the source has
// ended).
std::string skipSection(DxfToTarnTranslation& translation) {
    SourceText& source = translation.shell.sourceText;
    while (!sourceHasEnded(translation, "ENDSEC")) {
        const int code = readGroupCode(source);
        if (code != 0) {
            skipValue(source);
            continue;
        }
        std::string name = readName(source);
        if (name == "ENDSEC" || name == "EOF") {
            return name;
        }
    }
    return {};
}

// The closing lines, both files closed, the block files and the work
// directory removed.
void finishTarnFile(DxfToTarnTranslation& translation) {
    ShellState& shell = translation.shell;
    TextWriter& target = shell.targetText;
    if (translation.layers.count >= 1) {
        std::string line = "LEVELS  1, 1, ";
        appendInteger(line, translation.layers.count);
        target.writeLine(line);
    }
    target.writeLine("AUTO   ");
    target.writeLine("REDRAW ");
    shell.sourceText.close();
    target.close();
    if (translation.workDirectory.isOpen()) {
        listOrDeleteFiles(shell, 'E', translation.workDirectory.fileName("*.BLK"));
        translation.workDirectory.remove();
    }
}

} // namespace

DxfImportOptions settleDxfImportOptions(DxfImportOptions options) {
    if (options.tarnVersion < TarnVersion::A || options.tarnVersion > TarnVersion::D) {
        options.tarnVersion = TarnVersion::D;
    }
    if (options.tarnVersion == TarnVersion::A) {
        options.grouping = false;
    }
    // A font code of another version, or none: the font Enter gives, Box.
    const std::int16_t first = textFontCodeForKey('1', options.tarnVersion);
    const std::int16_t last = textFontCodeForKey('6', options.tarnVersion);
    if (options.textFontCode < first || options.textFontCode > last) {
        options.textFontCode = first;
    }
    return options;
}

int runImportOptionsDialog(DxfToTarnTranslation& translation) {
    ShellState& shell = translation.shell;
    if (shell.jobCounter != 1) {
        // A later drawing of a batch: the first drawing's answers.
        readDxfImportOptions(shell, translation.options);
        return NO_KEY;
    }
    const int key = askImportOptions(translation);
    Console& console = shell.console;
    clearWindow(console);
    if (key == ESCAPE) {
        discardTarget(shell);
        return key;
    }
    writeAt(console, "The target file is in 3D notation.", LIGHT_GREY, 1, 1, WHITE);
    return key;
}

void writeTarnFile(DxfToTarnTranslation& translation) {
    ShellState& shell = translation.shell;
    SourceText& source = shell.sourceText;
    writeOpeningView(shell.targetText);

    shell.droppedKinds.clear();
    std::string currentLayer;
    int sectionsCounted = 0;
    bool levelLinesDone = false;
    std::string name;
    while (name != "EOF") {
        if (translation.sourceEnded || sourceHasEnded(translation, "EOF")) {
            break;
        }
        expectSectionCode(translation);
        name = readName(source);
        if (name != "SECTION") {
            continue;
        }
        expectGroupCode(shell, 2);
        const std::string section = readName(source);
        const char first = section.empty() ? ' ' : section[0];
        if (isSkippedSectionName(section)) {
            name = skipSection(translation);
        } else if (first == 'H') {
            ++sectionsCounted;
            currentLayer = importHeader(translation);
        } else if (first == 'T') {
            ++sectionsCounted;
            importTables(translation);
        } else if (first == 'B') {
            translateBlocks(translation);
        } else if (first == 'E' && section.size() > 1 && section[1] == 'N') {
            translateEntities(translation);
        }
        if (sectionsCounted >= 2 && !levelLinesDone) {
            levelLinesDone = true;
            if (!currentLayer.empty()) {
                writeCurrentLevel(translation, currentLayer);
            }
        }
    }
    reportReplacedCharacters(translation);
    finishTarnFile(translation);
    if (shell.entityCount < 0) {
        // A drawing without an ENTITIES section is translated all the same:
        // its TARN file is complete, with no entity in it.
        shell.entityCount = 0;
    }
}

void translateDxfToTarn(ShellState& shell) {
    DxfToTarnTranslation translation{.shell = shell};
    initDxfImport(translation);
    if (runImportOptionsDialog(translation) == ESCAPE) {
        return; // the target is deleted; the source is left to the main loop
    }
    if (isBinaryDxf(shell.sourceText)) {
        refuseBinaryDxf(shell);
        return;
    }
    const std::int16_t fontBefore = translation.options.textFontCode;
    writeTarnFile(translation);
    if (translation.options.textFontCode != fontBefore) {
        // The font was chosen during this drawing: later drawings of the
        // batch take it without asking.
        writeDxfImportOptions(shell, translation.options);
    }
}

void translateDxfToTarnWithOptions(ShellState& shell, const DxfImportOptions& options) {
    DxfToTarnTranslation translation{.shell = shell};
    initDxfImport(translation);
    const bool fillMode = translation.options.fillMode;
    translation.options = settleDxfImportOptions(options);
    translation.options.fillMode = fillMode; // from the drawing's header, never an answer
    if (isBinaryDxf(shell.sourceText)) {
        throw std::runtime_error(std::string(BINARY_DXF_REASON)); // the caller names the file
    }
    writeTarnFile(translation);
}

} // namespace zentrav
