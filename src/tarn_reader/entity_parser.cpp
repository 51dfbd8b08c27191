#include "tarn_reader/entity_parser.h"

#include "common/readers.h"
#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/translation.h"
#include "dxf_writer/views.h"
#include "platform/source_text.h"
#include "shell/messages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace zentrav {

namespace {

constexpr int LAST_TEXT_LINE = TEXT_LINES - 1; // text[9]
constexpr std::size_t FTEXT_CHUNK = 4096;      // reads of an FTEXT file
constexpr std::array<std::string_view, 4> LINE_TYPE_NAMES{"CONTINUOUS", "DASHED", "CENTER",
                                                          "HIDDEN"};

// A real field; a missing or bad one reads as 0.
Float48 realField(SourceText& source) {
    return readReal(source).value;
}

// An integer field; a missing or bad one reads as -1.
std::int16_t integerField(SourceText& source) {
    return static_cast<std::int16_t>(readInteger(source));
}

// A real field, or fallback when the field is missing or bad.
Float48 realFieldOr(SourceText& source, Float48 fallback) {
    const RealField field = readReal(source);
    return field.status == REAL_READ ? field.value : fallback;
}

// The layer names "L1" to "L256" of the levels, indexed by level.
struct LevelName {
    std::array<char, 4> letters{};
    std::size_t length = 0;
};
constexpr std::array<LevelName, MAX_LEVEL + 1> LEVEL_NAMES = [] {
    std::array<LevelName, MAX_LEVEL + 1> names{};
    for (int level = 1; level <= MAX_LEVEL; ++level) {
        LevelName& name = names[static_cast<std::size_t>(level)];
        name.letters[name.length++] = 'L';
        for (int unit = level >= 100 ? 100 : level >= 10 ? 10 : 1; unit >= 1; unit /= 10) {
            name.letters[name.length++] = static_cast<char>('0' + level / unit % 10);
        }
    }
    return names;
}();

bool isLineEnd(char character) {
    return character == '\r' || character == '\n';
}

// A z coordinate: LINE and POINT measure their points in x and y alone, so
// the first pass leaves their z unconverted (0, as in a fresh record).
void zField(SourceText& source, Float48& z, bool measured) {
    if (measured) {
        skipRealField(source);
    } else {
        z = realField(source);
    }
}

bool isInRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// Angle, height and aspect after the text of TEXT and FTEXT.
void readTextReals(TarnToDxfTranslation& translation, TarnEntity& entity) {
    SourceText& source = translation.shell.sourceText;
    const CurrentAttributes& current = translation.current;
    entity.w[2] = realFieldOr(source, current.currentTextAngle);
    entity.z[1] = realFieldOr(source, current.currentTextHeight);
    entity.w[1] = realFieldOr(source, current.currentTextAspect);
}

// Reads characters up to the delimiter across line ends after the tenth
// text line: the rest of an overlong text is dropped. Stops at the end of
// the source.
void discardToDelimiter(SourceText& source, char delimiter) {
    while (!source.eof()) {
        if (source.eoln()) {
            source.skipLine();
        } else if (source.read() == delimiter) {
            return;
        }
    }
}

// The FTEXT file name: from the first non-blank character up to the next
// "," (consumed) or to the end of the line, at most 79 characters. Trailing
// blanks are not part of a file name.
std::string readFileName(SourceText& source) {
    char character = ' ';
    while (character == ' ' && !source.eoln()) {
        character = source.read();
    }
    std::string name;
    if (character != ' ') {
        while (character != ',') {
            if (name.size() < MAX_TEXT) {
                name.push_back(character);
            }
            if (source.eoln()) {
                break;
            }
            character = source.read();
        }
    }
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    return name;
}

// The first ten lines of an FTEXT file, each cut to 79 characters; count is
// the index of the last line read (-1 for an empty file). Reading stops as
// soon as the tenth line has all it can hold.
void readTextFile(std::unique_ptr<InputStream> stream,
                  const std::string& name,
                  TarnEntity& entity) {
    SourceText file;
    file.open(std::move(stream), name, FTEXT_CHUNK);
    entity.count = -1;
    while (!file.eof() && entity.count < LAST_TEXT_LINE) {
        ++entity.count;
        std::string& line = entity.text[static_cast<std::size_t>(entity.count)];
        line.clear();
        while (!file.eoln() && line.size() < MAX_TEXT) {
            line.push_back(file.read());
        }
        if (entity.count < LAST_TEXT_LINE) {
            file.skipLine(); // the rest of a longer line is not kept
        }
    }
    file.close();
}

void readFileTextPart(TarnToDxfTranslation& translation, TarnEntity& entity) {
    ShellState& shell = translation.shell;
    const std::string name = readFileName(shell.sourceText);
    // Only an ordinary file is read: a device or a pipe may never end, and a
    // directory holds no text.
    std::unique_ptr<InputStream> stream =
        name.empty() ? nullptr : shell.files.openOrdinaryFile(name);
    if (stream == nullptr) {
        reportMessage(shell, 12, name, " ");
    } else {
        entity.code = CODE_TEXT;
        readTextFile(std::move(stream), name, entity);
    }
    readTextReals(translation, entity);
}

// The characters of a text line up to the delimiter (consumed) or the line
// end (left unread), appended to line up to its 79 characters, when the
// source's buffer holds the delimiter or the line end: the same characters
// and the same stop as reading them one by one. Otherwise nothing is read,
// and the caller reads them one by one. True when the delimiter was read.
bool takeBufferedTextLine(SourceText& source, char delimiter, std::string& line) {
    const std::string_view text = source.buffered();
    std::size_t end = 0;
    while (end < text.size() && text[end] != delimiter && !isLineEnd(text[end])) {
        ++end;
    }
    if (end == text.size()) {
        return false;
    }
    const std::size_t room = line.size() < MAX_TEXT ? MAX_TEXT - line.size() : 0;
    line.append(text.data(), std::min(end, room));
    const bool closed = text[end] == delimiter;
    source.skip(closed ? end + 1 : end);
    return closed;
}

// The text part of TEXT: the delimited text, the separator after it, and
// angle, height and aspect.
void readTextPart(TarnToDxfTranslation& translation, TarnEntity& entity) {
    SourceText& source = translation.shell.sourceText;
    entity.count = 0;
    entity.text[0].clear();

    char delimiter = ' ';
    while (delimiter == ' ' && !source.eoln()) {
        delimiter = source.read();
    }
    if (delimiter == ' ') {
        // The line ends before any text: one empty line. Going on to the
        // next line would take the following statements as text.
        readTextReals(translation, entity);
        return;
    }

    bool closed = false;     // the closing delimiter was read
    bool overflowed = false; // more than ten lines: the rest was dropped
    while (true) {
        std::string& line = entity.text[static_cast<std::size_t>(entity.count)];
        closed = takeBufferedTextLine(source, delimiter, line);
        while (!closed && !source.eoln()) {
            const char character = source.read();
            if (character == delimiter) {
                closed = true;
                break;
            }
            if (line.size() < MAX_TEXT) {
                line.push_back(character);
            }
        }
        if (closed) {
            break;
        }
        source.skipLine();
        if (source.eof()) {
            break;
        }
        if (entity.count < LAST_TEXT_LINE) {
            ++entity.count;
            entity.text[static_cast<std::size_t>(entity.count)].clear();
            continue;
        }
        // Ten full lines with the closing delimiter alone on the next one
        // are not too many.
        if (source.peek() == delimiter) {
            source.read();
            closed = true;
            break;
        }
        reportMessage(translation.shell, 35, " ", " ");
        discardToDelimiter(source, delimiter);
        overflowed = true;
        break;
    }

    // A closing delimiter alone at the start of its source line adds no line.
    if (closed && !overflowed && entity.count > 0 &&
        entity.text[static_cast<std::size_t>(entity.count)].empty()) {
        --entity.count;
    }
    for (int i = 1; i <= entity.count; ++i) {
        std::string& line = entity.text[static_cast<std::size_t>(i)];
        if (line.empty()) {
            line = " ";
        }
    }
    source.read(); // the separator after the closing delimiter
    readTextReals(translation, entity);
}

} // namespace

void parseEntityStatement(TarnToDxfTranslation& translation,
                          TarnEntity& entity,
                          EntityFields fields) {
    SourceText& source = translation.shell.sourceText;
    const StatementCode code = entity.code;
    const bool isPoint = code == CODE_POINT || code == CODE_VIEW_POINT;

    entity.x[1] = realField(source);
    entity.y[1] = realField(source);
    if (code == CODE_TEXT) {
        readTextPart(translation, entity);
    } else if (code == CODE_FTEXT) {
        readFileTextPart(translation, entity);
    } else {
        const bool flatPoints =
            fields == EntityFields::Measured && (code == CODE_LINE || code == CODE_POINT);
        zField(source, entity.z[1], flatPoints);
        if (!isPoint) {
            entity.x[2] = realField(source);
            if (code != CODE_CIRCLE) {
                entity.y[2] = realField(source);
                zField(source, entity.z[2], flatPoints);
            }
        }
    }

    if (code > CODE_POINT) {
        entity.view = integerField(source);
    }
    entity.colour = integerField(source);
    entity.level = integerField(source);
    if (!isPoint) {
        entity.lineType = integerField(source);
    }
    if (fields == EntityFields::All) {
        entity.groupNumber = integerField(source);
        entity.memberNumber = integerField(source);
        entity.pen = integerField(source);
        if (code == CODE_LINE || code == CODE_CIRCLE || code == CODE_ARC) {
            entity.lineWidth = integerField(source);
        }
    }

    source.skipLine();
    normaliseAttributes(translation, entity);
}

void normaliseAttributes(TarnToDxfTranslation& translation, TarnEntity& entity) {
    ShellState& shell = translation.shell;
    const CurrentAttributes& current = translation.current;

    if (entity.view < 1) {
        entity.view = current.currentView;
    }
    int viewIndex = findView(translation, entity.view);
    if (viewIndex == 0) {
        reportMessage(shell, 10, std::to_string(entity.view), " ");
        entity.view = 1;
        viewIndex = 1;
    }
    entity.viewIndex = static_cast<std::int16_t>(viewIndex);

    if (!isInRange(entity.colour, 1, 15)) {
        entity.colour = current.currentColour;
    }
    mapColour(entity.colour);

    // A missing level (read as -1) is the current level; any other negative
    // level counts as its absolute value, taken in int because -32768 has no
    // 16-bit one.
    const int level =
        entity.level == -1 ? current.currentLevel : std::abs(static_cast<int>(entity.level));
    if (level > MAX_LEVEL) {
        reportMessage(shell, 6, std::to_string(level), " ");
    }
    entity.level =
        isInRange(level, 1, MAX_LEVEL) ? static_cast<std::int16_t>(level) : current.currentLevel;
    // "L" and the level, written straight into the record's name: no
    // strings made and copied for each statement; the names of the levels
    // 1 to 256 come from a table.
    if (entity.level >= 1 && entity.level <= MAX_LEVEL) {
        const LevelName& name = LEVEL_NAMES[static_cast<std::size_t>(entity.level)];
        entity.layerName.assign(name.letters.data(), name.length);
    } else {
        std::array<char, 8> layer{'L'}; // "L-32768" at most
        char* const layerEnd =
            std::to_chars(layer.data() + 1, layer.data() + layer.size(), entity.level).ptr;
        entity.layerName.assign(layer.data(), layerEnd);
    }

    if (!isInRange(entity.lineType, 1, 4)) {
        entity.lineType = current.currentLineType;
    }
    // A current line type set out of range names no line type: continuous.
    if (!isInRange(entity.lineType, 1, 4)) {
        entity.lineType = 1;
    }
    entity.lineTypeName = LINE_TYPE_NAMES[static_cast<std::size_t>(entity.lineType - 1)];

    if (!isInRange(entity.pen, 1, 8)) {
        entity.pen = current.currentPen;
    }
    if (!isInRange(entity.lineWidth, 1, 15) || entity.lineWidth % 2 == 0) {
        entity.lineWidth = current.currentLineWidth;
    }

    writeLayerEntry(translation, entity);
}

} // namespace zentrav
