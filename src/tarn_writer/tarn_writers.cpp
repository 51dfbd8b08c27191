#include "tarn_writer/tarn_writers.h"

#include "common/number_format.h"
#include "common/one_based_array.h"
#include "tarn_writer/translation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace zentrav {

namespace {

constexpr std::string_view SEPARATOR = ", ";
constexpr std::string_view NO_GROUP_TAIL = ", 0, 0";

// TARN colour of the DXF colours 1 to 16 (index 0 unused).
constexpr std::array<int, 17> TARN_COLOUR_OF_DXF{0, 12, 4, 10, 11, 9, 13, 15, 7,
                                                 2, 3,  1, 5,  8,  6, 14, 15};
constexpr int DEFAULT_DXF_COLOUR = 7; // where layer "0" holds no colour of 1 to 16

constexpr int NO_STYLE_FIRST = -2;   // style codes -2 and -1 write no style
constexpr int FONT_CODE_OFFSET = 10; // a kept font code below -2 is written as code + 10
constexpr int POINT_STYLE = -1;      // a point carries no line type
constexpr int ARC_LINE_TYPE = 1;     // an arc is always written solid

constexpr long double TARN_ASPECT_OF_UNIT_WIDTH = 0.93L; // TARN aspect of DXF width factor 1

constexpr std::int16_t FILL_OUTLINE = 1; // a polygon drawn as its outline
constexpr std::int16_t FILL_SOLID = 2;   // a filled polygon (TRACE, SOLID with fill mode on)

// The wrapping of the POLYDAT values: a line is full at this column, a new
// one starts after WRAP_INDENT blanks, and the first value always starts one.
constexpr std::size_t WRAP_LIMIT = 75;
constexpr std::string_view WRAP_INDENT = "      ";
constexpr std::size_t WRAP_START_COLUMN = 76;

constexpr char BACKQUOTE = '`'; // delimits a TARN text string
constexpr char APOSTROPHE = '\'';
constexpr char PERCENT = '%';
constexpr char PERCENT_PLACEHOLDER = 28; // a literal percent sign while sequences are decoded
constexpr char DEGREE_SIGN = static_cast<char>(248);
constexpr char PLUS_MINUS_SIGN = static_cast<char>(241);
constexpr std::string_view DIAMETER_SIGN = "\xAE\xAF"; // code page 437 174 and 175
constexpr int FIRST_PRINTABLE_CODE = 32;
constexpr int LAST_PLAIN_CODE = 126; // %%nnn up to here is the character of that code
constexpr int DEGREE_CODE = 127;
constexpr int PLUS_MINUS_CODE = 128;
constexpr int DIAMETER_CODE = 129;
constexpr std::size_t MAX_TEXT = 79;

// Room for the longest statement made in place: POLYDAT with its 12 values,
// separators, indents and line ends, or VIEW with its 9, each value at most
// REAL_TEXT_LIMIT characters; the fixed words and the integers (colour,
// level, style, group, member, counts, view number) fit in the rest.
constexpr std::size_t STATEMENT_ROOM = 12 * (REAL_TEXT_LIMIT + 16) + 16 * INTEGER_TEXT_LIMIT;

// A statement's text made in place at the end of the target's buffer (see
// TextWriter's reserve), one or more lines of it, and written by commit.
class BufferLine {
public:
    explicit BufferLine(TextWriter& target)
        : target_(target), end_(target.reserve(STATEMENT_ROOM)) {}
    BufferLine(const BufferLine&) = delete;
    BufferLine& operator=(const BufferLine&) = delete;

    void put(std::string_view piece) {
        std::memcpy(end_, piece.data(), piece.size());
        end_ += piece.size();
    }
    void put(char character) { *end_++ = character; }
    void putReal(long double number) { end_ = writeReal(end_, number); }
    // Colours, levels, styles and most view numbers have one or two digits:
    // those are put directly, the rest by to_chars (the same characters).
    void putInteger(long long number) {
        constexpr long long TEN = 10;
        if (number >= 0 && number < TEN * TEN) {
            if (number >= TEN) {
                *end_++ = static_cast<char>('0' + number / TEN);
            }
            *end_++ = static_cast<char>('0' + number % TEN);
            return;
        }
        end_ = std::to_chars(end_, end_ + INTEGER_TEXT_LIMIT, number).ptr;
    }
    void endLine() { put(LINE_END); }
    // Hands the text made to the target; the statement is then written.
    void commit() { target_.commit(end_); }

private:
    static constexpr std::string_view LINE_END = "\r\n";

    TextWriter& target_;
    char* end_; // where the next character goes
};

void appendSeparated(BufferLine& line, long double number) {
    line.putReal(number);
    line.put(SEPARATOR);
}

void appendColour(const DxfToTarnTranslation& translation, BufferLine& line, int colour) {
    long long dxfColour = colour < 0 ? -static_cast<long long>(colour) : colour;
    if (dxfColour < 1 || dxfColour > 16) {
        const int layerColour = translation.layers.entries[0].colour;
        dxfColour = layerColour < 0 ? -static_cast<long long>(layerColour) : layerColour;
        if (dxfColour < 1 || dxfColour > 16) {
            dxfColour = DEFAULT_DXF_COLOUR;
        }
    }
    line.putInteger(TARN_COLOUR_OF_DXF[static_cast<std::size_t>(dxfColour)]);
}

void appendLevel(const DxfToTarnTranslation& translation, BufferLine& line, int level) {
    if (level == 0) {
        const LayerTable& layers = translation.layers;
        const int count = std::min<int>(layers.count, MAX_LAYERS);
        for (int index = 1; index <= count; ++index) {
            if (layers.entries[static_cast<std::size_t>(index)].name == "0") {
                level = index;
                break;
            }
        }
    }
    line.put(SEPARATOR);
    line.putInteger(level);
}

// The tail without the line end.
void appendTail(const DxfToTarnTranslation& translation, BufferLine& line, int style, int group) {
    if (style > 0) {
        line.put(SEPARATOR);
        line.putInteger(style);
    } else if (style == 0) {
        line.put(SEPARATOR);
        line.putInteger(translation.layers.entries[0].lineTypeCode);
    } else if (style < NO_STYLE_FIRST) {
        line.put(SEPARATOR);
        line.putInteger(static_cast<long long>(style) + FONT_CODE_OFFSET);
    }
    if (group > 0 && translation.options.grouping) {
        line.put(SEPARATOR);
        line.putInteger(group);
        line.put(SEPARATOR);
        line.putInteger(translation.groupMember);
    } else {
        line.put(NO_GROUP_TAIL);
    }
}

// Colour, level and tail, then the line is ended and the statement written.
void finishStatement(const DxfToTarnTranslation& translation,
                     BufferLine& line,
                     const DxfEntityRecord& record,
                     int style,
                     int group) {
    appendColour(translation, line, record.colour);
    appendLevel(translation, line, record.level);
    appendTail(translation, line, style, group);
    line.endLine();
    line.commit();
}

// The point of a slot, in the record's own coordinates.
Vec3 slotPoint(const DxfEntityRecord& record, int slot) {
    return Vec3{record.pointX[slot], record.pointY[slot], record.pointZ[slot]};
}

// The point in world coordinates: through ocsMatrix when the record has an
// entity coordinate system.
Vec3 worldPoint(const DxfEntityRecord& record, Vec3 point) {
    if (record.hasOcs) {
        transformPoint(point.x, point.y, point.z, record.ocsMatrix);
    }
    return point;
}

void appendPoint(BufferLine& line, const Vec3& point) {
    appendSeparated(line, value(point.x));
    appendSeparated(line, value(point.y));
    appendSeparated(line, value(point.z));
}

// A LINE statement from start to end (entity coordinates) with the
// record's attributes.
void writeLineBetween(DxfToTarnTranslation& translation,
                      const DxfEntityRecord& record,
                      const Vec3& start,
                      const Vec3& end,
                      int group) {
    BufferLine line(translation.shell.targetText);
    line.put("LINE    ");
    appendPoint(line, worldPoint(record, start));
    appendPoint(line, worldPoint(record, end));
    finishStatement(translation, line, record, record.lineType, group);
}

// The view of an entity in its own coordinate system: a VIEW statement
// carrying ocsMatrix, whose number the entity's statement names.
std::int32_t entityView(DxfToTarnTranslation& translation, const DxfEntityRecord& record) {
    if (!record.hasOcs) {
        return record.viewNumber;
    }
    std::int16_t viewNumber = 0;
    writeView(translation, record.ocsMatrix, viewNumber);
    return translation.viewCounter; // also past the 16 bits of a record's view number
}

// The corner after corner i of a face (4 followed by 1).
int nextCorner(int corner) {
    return corner == 4 ? 1 : corner + 1;
}

// Equal within the near-zero tolerance in x, y and z.
bool nearlyEqual(const Vec3& a, const Vec3& b) {
    return isNearZero(value(a.x) - value(b.x)) && isNearZero(value(a.y) - value(b.y)) &&
           isNearZero(value(a.z) - value(b.z));
}

bool exactlyEqual(const Vec3& a, const Vec3& b) {
    return value(a.x) == value(b.x) && value(a.y) == value(b.y) && value(a.z) == value(b.z);
}

bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

// convertText of text, appended to converted.
void appendConvertedText(std::string& converted, std::string_view text) {
    if (text.size() > MAX_TEXT) {
        text = text.substr(0, MAX_TEXT);
    }
    if (text.empty()) {
        converted += ' ';
        return;
    }
    // Every replacement is no longer than the sequence it replaces, so the
    // text never outgrows its 79 characters and nothing after a sequence is
    // lost; one pass from the left takes the percent signs in order.
    const std::size_t start = converted.size();
    std::size_t position = 0;
    while (position < text.size()) {
        const char character = text[position];
        if (character != PERCENT) {
            converted += character;
            ++position;
            continue;
        }
        if (position + 1 >= text.size() || text[position + 1] != PERCENT) {
            converted += PERCENT_PLACEHOLDER; // a lone percent sign is itself
            ++position;
            continue;
        }
        const std::size_t code = position + 2; // the character after "%%"
        const char selector = code < text.size() ? text[code] : '\0';
        if (isDigit(selector)) {
            int number = 0;
            std::size_t digitEnd = code;
            while (digitEnd < text.size() && digitEnd < code + 3 && isDigit(text[digitEnd])) {
                number = number * 10 + (text[digitEnd] - '0');
                ++digitEnd;
            }
            if (number == DEGREE_CODE) {
                converted += DEGREE_SIGN;
            } else if (number == PLUS_MINUS_CODE) {
                converted += PLUS_MINUS_SIGN;
            } else if (number == DIAMETER_CODE) {
                converted += DIAMETER_SIGN;
            } else if (number == PERCENT) {
                converted += PERCENT_PLACEHOLDER;
            } else if (number >= FIRST_PRINTABLE_CODE && number <= LAST_PLAIN_CODE) {
                converted += static_cast<char>(number);
            }
            // Codes of 130 and more are dropped, and so are control codes:
            // a line feed or carriage return would end the TEXT statement's
            // line inside its string.
            position = digitEnd;
            continue;
        }
        switch (selector) {
        case PERCENT:
            converted += PERCENT_PLACEHOLDER;
            break;
        case 'C':
        case 'c':
            converted += DIAMETER_SIGN;
            break;
        case 'D':
        case 'd':
            converted += DEGREE_SIGN;
            break;
        case 'P':
        case 'p':
            converted += PLUS_MINUS_SIGN;
            break;
        default: // overline and underline switches, and unknown sequences, vanish
            break;
        }
        position = std::min(code + 1, text.size());
    }
    for (std::size_t index = start; index < converted.size(); ++index) {
        char& character = converted[index];
        if (character == PERCENT_PLACEHOLDER) {
            character = PERCENT;
        } else if (character == BACKQUOTE) {
            character = APOSTROPHE;
        }
    }
}

} // namespace

void writeColour(DxfToTarnTranslation& translation, int colour) {
    BufferLine line(translation.shell.targetText);
    appendColour(translation, line, colour);
    line.commit();
}

void writeLevel(DxfToTarnTranslation& translation, int level) {
    BufferLine line(translation.shell.targetText);
    appendLevel(translation, line, level);
    line.commit();
}

void writeStatementTail(DxfToTarnTranslation& translation, int style, int group) {
    BufferLine line(translation.shell.targetText);
    appendTail(translation, line, style, group);
    line.endLine();
    line.commit();
}

void writeView(DxfToTarnTranslation& translation, const Matrix3& matrix, std::int16_t& viewNumber) {
    ++translation.viewCounter;
    viewNumber = static_cast<std::int16_t>(translation.viewCounter);
    BufferLine line(translation.shell.targetText);
    line.put("VIEW   ");
    line.putInteger(translation.viewCounter);
    for (const auto& row : matrix.m) {
        for (const Float48& element : row) {
            line.put(SEPARATOR);
            line.putReal(value(element));
        }
    }
    line.endLine();
    line.commit();
}

void writeLine(DxfToTarnTranslation& translation, const DxfEntityRecord& record, int group) {
    writeLineBetween(translation, record, slotPoint(record, 1), slotPoint(record, 2), group);
}

void writePoint(DxfToTarnTranslation& translation, const DxfEntityRecord& record, int group) {
    BufferLine line(translation.shell.targetText);
    line.put("POINT   ");
    appendPoint(line, worldPoint(record, slotPoint(record, 1)));
    finishStatement(translation, line, record, POINT_STYLE, group);
}

void writeCircleOrArc(DxfToTarnTranslation& translation, const DxfEntityRecord& record, int group) {
    const std::int32_t viewNumber = entityView(translation, record);
    long double radius = value(record.group40);
    if (isNearZero(radius)) {
        radius = 1;
    }
    const bool isCircle = record.entityKind == KIND_CIRCLE;
    BufferLine line(translation.shell.targetText);
    line.put(isCircle ? "CIRCLE  " : "ARC     ");
    appendPoint(line, slotPoint(record, 1)); // the view carries the transformation
    appendSeparated(line, radius);
    if (!isCircle) {
        Float48 startAngle = record.group50;
        Float48 endAngle = record.group51;
        normaliseAngle(startAngle);
        normaliseAngle(endAngle);
        appendSeparated(line, value(startAngle));
        appendSeparated(line, value(endAngle));
    }
    line.putInteger(viewNumber);
    line.put(SEPARATOR);
    finishStatement(translation, line, record, isCircle ? record.lineType : ARC_LINE_TYPE, group);
}

void writeText(DxfToTarnTranslation& translation, const DxfEntityRecord& record, int group) {
    const std::int32_t viewNumber = entityView(translation, record);
    std::string_view text = record.textValue;
    const std::size_t end = text.find_last_not_of(' ');
    text = text.substr(0, end == std::string_view::npos ? 0 : end + 1);

    // The converted text is never longer than its 79 characters.
    std::string& converted = translation.statementLine;
    converted.clear();
    appendConvertedText(converted, text);

    BufferLine line(translation.shell.targetText);
    line.put("TEXT    ");
    line.putReal(value(record.pointX[1]));
    line.put(SEPARATOR);
    line.putReal(value(record.pointY[1]));
    line.put(SEPARATOR);
    line.put(BACKQUOTE);
    line.put(converted);
    line.endLine();

    line.put(BACKQUOTE);
    line.put(SEPARATOR);
    appendSeparated(line, value(record.group50));
    appendSeparated(line, value(record.group40));
    appendSeparated(line, TARN_ASPECT_OF_UNIT_WIDTH * value(record.group41));
    line.putInteger(viewNumber);
    line.put(SEPARATOR);
    finishStatement(translation, line, record, translation.options.textFontCode, group);
}

void writePolygon(DxfToTarnTranslation& translation, const DxfEntityRecord& record, int group) {
    OneBasedArray<Vec3, 4> corners;
    for (int corner = 1; corner <= 4; ++corner) {
        corners[corner] = worldPoint(record, slotPoint(record, corner));
    }
    OneBasedArray<bool, 4> repeated; // the corner equals the next one
    int repeats = 0;
    for (int corner = 1; corner <= 4; ++corner) {
        repeated[corner] = nearlyEqual(corners[corner], corners[nextCorner(corner)]);
        repeats += repeated[corner] ? 1 : 0;
    }

    BufferLine line(translation.shell.targetText);
    line.put("ARRAY POLYDAT[");
    line.putInteger(12 - 3 * repeats);
    line.put("]={");
    // The column counts from the first value's line as if it were full, so
    // that the first value starts a line of its own.
    std::size_t column = WRAP_START_COLUMN;
    bool first = true;
    for (int corner = 1; corner <= 4; ++corner) {
        if (repeated[corner]) {
            continue;
        }
        const Vec3& point = corners[corner];
        for (const long double coordinate : {value(point.x), value(point.y), value(point.z)}) {
            char number[REAL_TEXT_LIMIT];
            const auto size = static_cast<std::size_t>(writeReal(number, coordinate) - number);
            if (!first) {
                line.put(SEPARATOR);
                column += SEPARATOR.size();
            }
            first = false;
            if (column + size > WRAP_LIMIT) {
                line.endLine();
                line.put(WRAP_INDENT);
                column = WRAP_INDENT.size();
            }
            line.put(std::string_view(number, size));
            column += size;
        }
    }
    line.endLine();
    line.put('}');
    line.endLine();

    const bool filled = (record.entityKind == KIND_TRACE || record.entityKind == KIND_SOLID) &&
                        translation.options.fillMode;
    line.put("POLYGON ");
    line.putInteger(filled ? FILL_SOLID : FILL_OUTLINE);
    line.put(SEPARATOR);
    appendColour(translation, line, record.colour);
    line.put(SEPARATOR);
    line.putInteger(4 - repeats);
    line.put(", POLYDAT, ");
    finishStatement(translation, line, record, record.lineType, group);
}

void writeFourPointEntity(DxfToTarnTranslation& translation,
                          const DxfEntityRecord& record,
                          int group) {
    OneBasedArray<Vec3, 4> corners;
    int repeats = 0;
    for (int corner = 1; corner <= 4; ++corner) {
        corners[corner] = slotPoint(record, corner);
    }
    for (int corner = 1; corner <= 4; ++corner) {
        repeats += exactlyEqual(corners[corner], corners[nextCorner(corner)]) ? 1 : 0;
    }
    const TarnVersion version = translation.options.tarnVersion;
    if ((version == TarnVersion::C || version == TarnVersion::D) && repeats < 2) {
        writePolygon(translation, record, group);
        return;
    }
    // One line per edge between distinct corners, the last edge closing.
    for (int corner = 1; corner <= 4; ++corner) {
        const Vec3& next = corners[nextCorner(corner)];
        if (!exactlyEqual(corners[corner], next)) {
            writeLineBetween(translation, record, corners[corner], next, group);
        }
    }
}

void convertText(std::string& text) {
    std::string converted;
    appendConvertedText(converted, text);
    text = std::move(converted);
}

} // namespace zentrav
