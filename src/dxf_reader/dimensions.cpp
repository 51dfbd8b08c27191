#include "dxf_reader/dimensions.h"

#include "common/geometry.h"
#include "common/number_format.h"
#include "dxf_reader/block_file.h"
#include "dxf_reader/entity_record.h"
#include "dxf_reader/inserts.h"
#include "shell/messages.h"
#include "tarn_writer/remarks.h"
#include "tarn_writer/tarn_writers.h"
#include "tarn_writer/translation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentrav {

namespace {

constexpr int MESSAGE_NO_DIMENSION_FILE = 30;

// What a GENDIM's array can hold of the picture; texts are counted without
// limit, the first MAX_TEXT_PIECES of them are kept.
constexpr int MAX_LINES = 6;
constexpr int MAX_ARCS = 2;
constexpr int MAX_ARROWHEADS = 2;
constexpr std::size_t MAX_TEXT_PIECES = 5;
constexpr std::size_t MAX_TEXT = 79;

// Numbers per record in the GENDAT array.
constexpr int NUMBERS_PER_LINE = 4;      // x1, y1, x2, y2
constexpr int NUMBERS_PER_ARC = 5;       // centre x, y, radius, start, end
constexpr int NUMBERS_PER_ARROWHEAD = 3; // tip x, y, direction back along the arrow

// The DXF dimension types (group 70 without its flag bits) that have a
// GENDIM type of their own; every other type is drawn as a linear one.
constexpr int DIMENSION_FLAG_BITS = 128;
constexpr int DXF_ANGULAR = 2;
constexpr int DXF_DIAMETER = 3;
constexpr int DXF_RADIUS = 4;
constexpr int GENDIM_LINEAR = 50;
constexpr int GENDIM_RADIUS = 51;
constexpr int GENDIM_DIAMETER = 52;
constexpr int GENDIM_ANGULAR = 53;
constexpr int GENDIM_TEXT_COUNT = 1; // the fifth number of a GENDIM: one text

// Two directions agree when they differ by less than this (degrees).
constexpr long double SAME_DIRECTION = 0.1L;
constexpr long double QUARTER_TURN = 90.0L;
constexpr long double HALF_TURN = 180.0L;
constexpr long double FULL_TURN = 360.0L;

// The TARN side draws a GENDIM's arrowheads this many text heights long; a
// dimension without text gets the height its first arrowhead implies.
constexpr long double ARROW_LENGTH_PER_TEXT_HEIGHT = 1.013793755L;
constexpr long double TEXTLESS_HEIGHT = 1.0L;
constexpr long double TEXTLESS_WIDTH_FACTOR = 1.0L;

// The dimension group word: group number in the high byte, member number in
// the low byte, NO_MEMBER in the low byte while no group is open.
constexpr std::uint16_t MEMBER_MASK = 0xFF;
constexpr std::uint16_t NO_MEMBER = 0xFF;
constexpr int GROUP_SHIFT = 8;

// The wrapping of the GENDAT numbers, as that of polygon data: a line is
// full at this column, a new one starts after WRAP_INDENT blanks, and the
// first number always starts one.
constexpr std::size_t WRAP_LIMIT = 75;
constexpr std::string_view WRAP_INDENT = "      ";
constexpr std::size_t WRAP_START_COLUMN = 76;
constexpr std::string_view SEPARATOR = ", ";

bool isVersionAOrB(const DxfToTarnTranslation& translation) {
    const TarnVersion version = translation.options.tarnVersion;
    return version == TarnVersion::A || version == TarnVersion::B;
}

// ---- the block file

// Reads the records of the block file from where it stands, each into a
// fresh record of its code's kind, and hands every one to use (code,
// record), which returns false to stop. A record cut short by the end of
// the file ends the reading as the end of the file does.
template <typename Use>
void forEachRecord(DxfToTarnTranslation& translation, BlockFile& file, Use use) {
    BlockRecordCode code = 0;
    while (readBlockRecordCode(file, code) && countBlockRecord(translation)) {
        DxfEntityRecord record;
        record.entityKind = static_cast<DxfEntityKind>(code);
        resetEntity(record);
        if (!readBlockRecordBody(file, code, record)) {
            return;
        }
        if (!use(code, record)) {
            return;
        }
    }
}

// The dimension as one more insert level (insertDepth + 1) while its
// picture is read: point 1 (the clone insertion point in x and y, 0 but for
// a copied dimension; the definition point's z) and the extrusion place the
// pieces, at scale 1 and without rotation whatever other groups the
// DIMENSION carried (a newer DXF file keeps the measured value in group
// 42, which is no scale), and its layer applies where a piece is on
// layer "0". The level is taken off again when this goes.
struct DimensionLevel {
    DxfToTarnTranslation& translation;

    DimensionLevel(DxfToTarnTranslation& translationIn, const DxfEntityRecord& dimension)
        : translation(translationIn) {
        ++translation.insertDepth;
        DxfEntityRecord& level = translation.insertStack[translation.insertDepth];
        level = dimension;
        level.group41 = 1.0L;
        level.group42 = 1.0L;
        level.group43 = 1.0L;
        level.group50 = 0.0L;
    }
    ~DimensionLevel() { --translation.insertDepth; }
    DimensionLevel(const DimensionLevel&) = delete;
    DimensionLevel& operator=(const DimensionLevel&) = delete;
};

// ---- versions A and B: the picture as plain statements

// Opens a dimension group for a dimension of the ENTITIES section, or adds
// the dimension to the open one as its next member; sets groupMember and
// returns the group number the pieces are written with.
int joinDimensionGroup(DxfToTarnTranslation& translation) {
    auto word = static_cast<std::uint16_t>(translation.dimensionGroupWord);
    if ((word & MEMBER_MASK) == NO_MEMBER) {
        if (translation.groupCounter < std::numeric_limits<std::int32_t>::max()) {
            ++translation.groupCounter;
        }
        const std::int32_t counter = translation.groupCounter;
        // The word keeps the counter's low byte; past 128 groups grouping is
        // off, so a group number beyond a byte is never written.
        word = static_cast<std::uint16_t>(
            ((static_cast<std::uint32_t>(counter) & MEMBER_MASK) << GROUP_SHIFT) | 1U);
        if (counter > MAX_GROUPS) {
            translation.options.grouping = false;
        }
        if (translation.options.grouping) {
            std::string line = "GROUP \"DIM#_";
            appendInteger(line, counter);
            line += "\", ";
            appendInteger(line, counter);
            line += ", 255";
            translation.shell.targetText.writeLine(line);
        } else {
            writeRemark(translation, REMARK_DIMENSION_GROUP, counter, "");
        }
    } else {
        ++word;
    }
    translation.dimensionGroupWord = static_cast<std::int16_t>(word);
    translation.groupMember = static_cast<std::int16_t>(word & MEMBER_MASK);
    return word >> GROUP_SHIFT;
}

// The line from corner 'from' to corner 'to' of a face record.
void writeFaceEdge(
    DxfToTarnTranslation& translation, const DxfEntityRecord& face, int from, int to, int group) {
    DxfEntityRecord edge = face;
    edge.pointX[1] = face.pointX[from];
    edge.pointY[1] = face.pointY[from];
    edge.pointZ[1] = face.pointZ[from];
    edge.pointX[2] = face.pointX[to];
    edge.pointY[2] = face.pointY[to];
    edge.pointZ[2] = face.pointZ[to];
    writeLine(translation, edge, group);
}

// Every line, arc, arrowhead and text of the picture written through the
// levels with the group and the current groupMember; an arrowhead as its
// three edges. The text is converted once, by writeText.
void writePicture(DxfToTarnTranslation& translation, BlockFile& file, int group) {
    forEachRecord(translation, file, [&](BlockRecordCode code, DxfEntityRecord& piece) {
        switch (code) {
        case RECORD_LINE:
            placeThroughLevels(translation, piece, 2);
            writeLine(translation, piece, group);
            break;
        case RECORD_ARC:
            placeCircleThroughLevels(translation, piece);
            writeCircleOrArc(translation, piece, group);
            break;
        case RECORD_SOLID:
            placeThroughLevels(translation, piece, 4);
            writeFaceEdge(translation, piece, 1, 2, group);
            writeFaceEdge(translation, piece, 1, 4, group);
            writeFaceEdge(translation, piece, 2, 4, group);
            break;
        case RECORD_TEXT:
            placeTextThroughLevels(translation, piece);
            writeText(translation, piece, group);
            break;
        default: // points, circles, faces, inserts, dimensions: not part of a dimension
            break;
        }
        return true;
    });
}

// ---- versions C and D: GENDAT numbers and the GENDIM statement

struct PictureCounts {
    int lines = 0;      // at most MAX_LINES
    int arcs = 0;       // at most MAX_ARCS
    int arrowheads = 0; // SOLIDs, at most MAX_ARROWHEADS
    long texts = 0;     // without limit
};

PictureCounts countPicture(DxfToTarnTranslation& translation, BlockFile& file) {
    PictureCounts counts;
    forEachRecord(translation, file, [&](BlockRecordCode code, const DxfEntityRecord&) {
        switch (code) {
        case RECORD_LINE:
            counts.lines += counts.lines < MAX_LINES ? 1 : 0;
            break;
        case RECORD_ARC:
            counts.arcs += counts.arcs < MAX_ARCS ? 1 : 0;
            break;
        case RECORD_SOLID:
            counts.arrowheads += counts.arrowheads < MAX_ARROWHEADS ? 1 : 0;
            break;
        case RECORD_TEXT:
            counts.texts += counts.texts < std::numeric_limits<long>::max() ? 1 : 0;
            break;
        default:
            break;
        }
        return true;
    });
    return counts;
}

// The plane of the dimension (T): the matrix a fresh ARC collects on its
// way through the dimension level and every enclosing insert level.
DxfEntityRecord dimensionPlane(DxfToTarnTranslation& translation) {
    DxfEntityRecord plane;
    plane.entityKind = KIND_ARC;
    resetEntity(plane);
    placeCircleThroughLevels(translation, plane);
    return plane;
}

// A world point of the picture in the plane of the dimension.
void intoPlane(const DxfEntityRecord& plane, DxfEntityRecord& record, int slot) {
    if (plane.hasOcs) {
        transformByAdjugate(record.pointX[slot], record.pointY[slot], record.pointZ[slot],
                            plane.ocsMatrix);
    }
}

// The direction (degrees, 0 to 360) from the tip back along the arrow: from
// corner 4 to the middle of corners 1 and 2, the way the arrowheads of a
// GENDIM are drawn (their barbs lie at the tip plus the arrow length in
// this direction, turned either way).
long double arrowheadDirection(const DxfEntityRecord& arrowhead) {
    const long double dx = (value(arrowhead.pointX[1]) + value(arrowhead.pointX[2])) / 2.0L -
                           value(arrowhead.pointX[4]);
    const long double dy = (value(arrowhead.pointY[1]) + value(arrowhead.pointY[2])) / 2.0L -
                           value(arrowhead.pointY[4]);
    long double direction = 0.0L;
    if (dx == 0.0L) {
        direction = dy == 0.0L ? 0.0L : (dy > 0.0L ? QUARTER_TURN : -QUARTER_TURN);
    } else {
        direction = std::atan(dy / dx) * DEGREES_PER_RADIAN;
        if (dx < 0.0L) {
            direction += HALF_TURN;
        }
    }
    return normalisedAngle(direction);
}

// The length of an arrowhead (plane coordinates): from the tip to a barb.
long double arrowheadLength(const DxfEntityRecord& arrowhead) {
    return hypot(value(arrowhead.pointX[1]) - value(arrowhead.pointX[4]),
                 value(arrowhead.pointY[1]) - value(arrowhead.pointY[4]));
}

struct GendatNumbers {
    std::vector<long double> values;
    int lines = 0;
    int arcs = 0;
    int arrowheads = 0;
    long double firstArrowLength = 0.0L; // 0 without an arrowhead
};

// The numbers of the counted lines, arcs and arrowheads, each kind in a
// pass of its own from the start of the file, every record carried through
// the levels; lines and arrowheads back into the plane of the dimension.
GendatNumbers gendatNumbers(DxfToTarnTranslation& translation,
                            BlockFile& file,
                            const PictureCounts& counts,
                            const DxfEntityRecord& plane) {
    GendatNumbers numbers;
    std::vector<long double>& values = numbers.values;

    rewindBlockFile(file);
    forEachRecord(translation, file, [&](BlockRecordCode code, DxfEntityRecord& line) {
        if (numbers.lines >= counts.lines) {
            return false;
        }
        if (code == RECORD_LINE) {
            placeThroughLevels(translation, line, 2);
            intoPlane(plane, line, 1);
            intoPlane(plane, line, 2);
            values.insert(values.end(), {value(line.pointX[1]), value(line.pointY[1]),
                                         value(line.pointX[2]), value(line.pointY[2])});
            ++numbers.lines;
        }
        return true;
    });

    rewindBlockFile(file);
    forEachRecord(translation, file, [&](BlockRecordCode code, DxfEntityRecord& arc) {
        if (numbers.arcs >= counts.arcs) {
            return false;
        }
        if (code == RECORD_ARC) {
            placeCircleThroughLevels(translation, arc);
            values.insert(values.end(),
                          {value(arc.pointX[1]), value(arc.pointY[1]), value(arc.group40),
                           value(arc.group50), value(arc.group51)});
            ++numbers.arcs;
        }
        return true;
    });

    rewindBlockFile(file);
    forEachRecord(translation, file, [&](BlockRecordCode code, DxfEntityRecord& arrowhead) {
        if (numbers.arrowheads >= counts.arrowheads) {
            return false;
        }
        if (code == RECORD_SOLID) {
            placeThroughLevels(translation, arrowhead, 4);
            for (int corner = 1; corner <= 4; ++corner) {
                intoPlane(plane, arrowhead, corner);
            }
            values.insert(values.end(), {value(arrowhead.pointX[4]), value(arrowhead.pointY[4]),
                                         arrowheadDirection(arrowhead)});
            if (numbers.arrowheads == 0) {
                numbers.firstArrowLength = arrowheadLength(arrowhead);
            }
            ++numbers.arrowheads;
        }
        return true;
    });
    return numbers;
}

// "ARRAY GENDAT[n]={", the numbers wrapped as polygon data (the first on a
// line of its own), and "}" on a line of its own. A picture without lines,
// arcs and arrowheads closes its brace on the same line: a TARN reader
// takes no number from an empty array and goes on with the next line, where
// a lone "}" would stand as a statement of its own.
void writeGendat(DxfToTarnTranslation& translation, const std::vector<long double>& values) {
    TextWriter& target = translation.shell.targetText;
    std::string line = "ARRAY GENDAT[";
    appendInteger(line, static_cast<long long>(values.size()));
    line += "]={";
    if (values.empty()) {
        target.writeLine(line + "}");
        return;
    }
    std::size_t column = WRAP_START_COLUMN;
    std::string number;
    for (std::size_t i = 0; i < values.size(); ++i) {
        number.clear();
        appendReal(number, values[i]);
        if (i > 0) {
            line += SEPARATOR;
            column += SEPARATOR.size();
        }
        if (column + number.size() > WRAP_LIMIT) {
            target.writeLine(line);
            line.assign(WRAP_INDENT);
            column = WRAP_INDENT.size();
        }
        line += number;
        column += number.size();
    }
    target.writeLine(line);
    target.writeLine("}");
}

// ---- the dimension text

struct TextPiece {
    std::string text;     // converted
    long double x = 0.0L; // position in the plane of the dimension
    long double y = 0.0L;
    long double distance = 0.0L; // from the reference corner
    bool lineBreak = false;      // a line break follows the piece
};

// The text of the GENDIM: its pieces (in the order they are written) and
// the attributes of the last text read.
struct DimensionText {
    std::vector<TextPiece> pieces; // the first MAX_TEXT_PIECES texts, in reading order
    long texts = 0;                // texts read
    long double rotation = 0.0L;   // degrees
    long double height = 0.0L;
    long double widthFactor = 0.0L;
    int colour = 0;
    int level = 0;
};

DimensionText readTexts(DxfToTarnTranslation& translation, BlockFile& file, long count) {
    DimensionText text;
    rewindBlockFile(file);
    forEachRecord(translation, file, [&](BlockRecordCode code, DxfEntityRecord& piece) {
        if (text.texts >= count) {
            return false;
        }
        if (code == RECORD_TEXT) {
            placeTextThroughLevels(translation, piece);
            convertText(piece.textValue);
            if (text.pieces.size() < MAX_TEXT_PIECES) {
                text.pieces.push_back({.text = piece.textValue,
                                       .x = value(piece.pointX[1]),
                                       .y = value(piece.pointY[1])});
            }
            text.rotation = value(piece.group50);
            text.height = value(piece.group40);
            text.widthFactor = value(piece.group41);
            text.colour = piece.colour;
            text.level = piece.level;
            ++text.texts;
        }
        return true;
    });
    return text;
}

void exchangeTextAndPosition(TextPiece& a, TextPiece& b) {
    std::swap(a.text, b.text);
    std::swap(a.x, b.x);
    std::swap(a.y, b.y);
}

// The following pieces appended to the head's text in order; of a blank
// ending the text so far and one beginning the next piece, one is dropped;
// the result cut to 79 characters.
void joinAll(std::vector<TextPiece>& pieces) {
    std::string& joined = pieces.front().text;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        std::string_view next = pieces[i].text;
        if (!joined.empty() && joined.back() == ' ' && !next.empty() && next.front() == ' ') {
            next.remove_prefix(1);
        }
        joined += next;
    }
    if (joined.size() > MAX_TEXT) {
        joined.resize(MAX_TEXT);
    }
    pieces.resize(1);
}

// The two directions (degrees) agree, also across the 0/360 seam.
bool sameDirection(long double a, long double b) {
    long double difference = std::fmod(std::fabs(a - b), FULL_TURN);
    if (difference > HALF_TURN) {
        difference = FULL_TURN - difference;
    }
    return difference < SAME_DIRECTION;
}

// Puts the pieces in the order they are read in the drawing and decides
// which are joined into one line and which stand on lines of their own:
// pieces along the text direction are joined, pieces across it are
// stacked, three pieces may form a number with a stacked fraction, four a
// number with a tolerance pair. The head (first piece) gives the position.
void assembleText(DimensionText& text) {
    std::vector<TextPiece>& stored = text.pieces;
    const long count = text.texts;
    if (count == 0 || count > static_cast<long>(MAX_TEXT_PIECES)) {
        stored.assign(1, TextPiece{.text = " "});
        return;
    }
    const long double rotation = normalisedAngle(text.rotation);

    // The corner of the pieces' box where reading starts, by the quadrant
    // of the text direction.
    long double minX = stored.front().x;
    long double maxX = minX;
    long double minY = stored.front().y;
    long double maxY = minY;
    for (const TextPiece& piece : stored) {
        minX = std::min(minX, piece.x);
        maxX = std::max(maxX, piece.x);
        minY = std::min(minY, piece.y);
        maxY = std::max(maxY, piece.y);
    }
    long double cornerX = minX;
    long double cornerY = minY;
    if (rotation < QUARTER_TURN) {
        // (smallest x, smallest y)
    } else if (rotation < HALF_TURN) {
        cornerX = maxX;
    } else if (rotation < HALF_TURN + QUARTER_TURN) {
        cornerX = maxX;
        cornerY = maxY;
    } else {
        cornerY = maxY;
    }

    // Nearest the corner first; equal distances keep the reading order.
    std::vector<TextPiece> ordered;
    for (TextPiece& piece : stored) {
        piece.distance = hypot(piece.x - cornerX, piece.y - cornerY);
        auto position = ordered.begin();
        while (position != ordered.end() && position->distance <= piece.distance) {
            ++position;
        }
        ordered.insert(position, std::move(piece));
    }
    stored = std::move(ordered);

    std::vector<TextPiece>& pieces = stored;
    Float48 towardsSecond;
    if (pieces.size() >= 2) {
        angleOfVector(pieces[1].x, pieces[1].y, pieces[0].x, pieces[0].y, towardsSecond);
    }
    const long double alpha = value(towardsSecond);
    switch (pieces.size()) {
    case 2:
        if (sameDirection(rotation, alpha)) {
            joinAll(pieces);
        } else {
            exchangeTextAndPosition(pieces[0], pieces[1]);
            pieces[0].lineBreak = true;
        }
        break;
    case 3:
        if (sameDirection(rotation, alpha)) {
            joinAll(pieces);
        } else if (sameDirection(normalisedAngle(rotation + QUARTER_TURN), alpha)) {
            exchangeTextAndPosition(pieces[0], pieces[1]);
            pieces[0].text += '/';
            pieces[0].x = (pieces[0].x + pieces[1].x) / 2.0L;
            pieces[0].y = (pieces[0].y + pieces[1].y) / 2.0L;
            joinAll(pieces);
        } else {
            exchangeTextAndPosition(pieces[1], pieces[2]);
            pieces[0].lineBreak = true;
            pieces[1].lineBreak = true;
        }
        break;
    case 4:
        exchangeTextAndPosition(pieces[1], pieces[2]);
        pieces[1].text += '/';
        joinAll(pieces);
        break;
    default: // one piece, or five
        joinAll(pieces);
        break;
    }
}

int gendimType(int dimensionType) {
    switch (dimensionType) {
    case DXF_ANGULAR:
        return GENDIM_ANGULAR;
    case DXF_DIAMETER:
        return GENDIM_DIAMETER;
    case DXF_RADIUS:
        return GENDIM_RADIUS;
    default:
        return GENDIM_LINEAR;
    }
}

void appendSeparated(std::string& line, long double number) {
    appendReal(line, number);
    line += SEPARATOR;
}

// The ARRAY GENDAT block and the GENDIM statement of the dimension.
void writeGendim(DxfToTarnTranslation& translation,
                 BlockFile& file,
                 const DxfEntityRecord& dimension,
                 int group) {
    DxfEntityRecord plane;
    PictureCounts counts;
    GendatNumbers numbers;
    DimensionText text;
    {
        const DimensionLevel level(translation, dimension);
        counts = countPicture(translation, file);
        plane = dimensionPlane(translation);
        numbers = gendatNumbers(translation, file, counts, plane);
        text = readTexts(translation, file, counts.texts);
    }
    writeGendat(translation, numbers.values);
    assembleText(text);
    if (text.texts == 0) {
        // Nothing to take the text's attributes from: upright, as high as
        // the arrowheads drawn from it come out as long as they were, in
        // the dimension's own colour and level.
        text.rotation = 0.0L;
        text.height = numbers.firstArrowLength > 0.0L
                          ? numbers.firstArrowLength / ARROW_LENGTH_PER_TEXT_HEIGHT
                          : TEXTLESS_HEIGHT;
        text.widthFactor = TEXTLESS_WIDTH_FACTOR;
        text.colour = dimension.colour;
        text.level = dimension.level;
    }

    std::int32_t viewNumber = 1;
    if (plane.hasOcs) {
        std::int16_t written = 0;
        writeView(translation, plane.ocsMatrix, written);
        viewNumber = translation.viewCounter; // also past the 16 bits of a record's view number
    }

    TextWriter& target = translation.shell.targetText;
    const int dimensionType = dimension.group70 % DIMENSION_FLAG_BITS;
    std::string line = "GENDIM ";
    appendInteger(line, gendimType(dimensionType));
    for (const int count : {numbers.lines, numbers.arcs, numbers.arrowheads}) {
        line += SEPARATOR;
        appendInteger(line, count);
    }
    line += ", GENDAT, ";
    appendInteger(line, GENDIM_TEXT_COUNT);
    line += SEPARATOR;
    const TextPiece& head = text.pieces.front();
    appendSeparated(line, head.x);
    appendSeparated(line, head.y);
    line += '`';
    for (std::size_t i = 0; i < text.pieces.size(); ++i) {
        line += text.pieces[i].text;
        if (text.pieces[i].lineBreak && i + 1 < text.pieces.size()) {
            target.writeLine(line);
            line.clear();
        }
    }
    line += "`, ";
    appendSeparated(line, text.rotation);
    appendSeparated(line, text.height);
    appendSeparated(line, text.widthFactor);
    appendInteger(line, viewNumber);
    line += SEPARATOR;
    target.write(line);
    writeColour(translation, text.colour);
    writeLevel(translation, text.level);
    writeStatementTail(translation, translation.options.textFontCode, group);
}

} // namespace

void translateDimension(DxfToTarnTranslation& translation,
                        const DxfEntityRecord& dimension,
                        int group) {
    BlockFile file;
    if (!openBlockFile(translation, dimension.nameValue, file)) {
        reportMessage(translation.shell, MESSAGE_NO_DIMENSION_FILE, dimension.nameValue, "");
        return;
    }
    const bool olderVersion = isVersionAOrB(translation);
    if (olderVersion && group == 0) {
        group = joinDimensionGroup(translation);
    }
    if (translation.insertDepth < MAX_INSERT_DEPTH) {
        if (olderVersion) {
            const DimensionLevel level(translation, dimension);
            writePicture(translation, file, group);
        } else {
            writeGendim(translation, file, dimension, group);
        }
    }
    translation.groupMember = 1;
    closeBlockFile(file);
}

} // namespace zentrav
