/*
 * The code turns the text of a DXF drawing into a PreviewDrawing: flat primitives seen along the z
 * axis, with point and text arrays they index and the extents of what was kept. readPreviewDrawing
 * splits the text into records, then walks the sections, filling the Builder's layer, line type
 * and block tables and collecting entities undrawn. Drawing starts after the last section, so the
 * tables are complete by then. drawEntity resolves a style, picks a routine by kind, and is
 * entered again through drawBlock with a Placement that hands transform and style down. The add
 * functions check limits and coordinates before appending.
 */
#include "preview/preview_drawing.h"

#include "platform/code_page_437.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <span>

namespace zentrav {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double DEGREE = PI / 180;
constexpr double BULGE_STEP = 2.5 * DEGREE; // chord angle of a polyline's bulge arcs
// Counts characters as drawn, not bytes of the raw text, so a control code such as %%d counts as
// one; drawnText stops there and drops the rest.
constexpr std::size_t MAX_TEXT_CHARACTERS = 255;
// 1/64 is exact in binary floating point, so no rounding of the limit itself sways the choice of
// axis in entitySystem.
constexpr double ARBITRARY_AXIS_LIMIT = 1.0 / 64;
constexpr double MTEXT_LINE_SPACING = 5.0 / 3; // of the text height

// ---- groups: the code/value line pairs of the text

struct Group {
    int code = 0;
    // A view into the caller's DXF text, untrimmed because blanks can belong to a text;
    // parseInteger, parseReal and name trim for themselves. The DXF text has to outlive the
    // records.
    std::string_view value{};
};

// Strips blanks and tabs at both ends and returns a view into the same text; a text of nothing
// else gives an empty view.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Folds only the ASCII letters, independent of the locale; bytes above 127 have to match exactly.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

// Makes the key form for the layer, block and line type maps. Definitions and references both go
// through it, so " Walls" in an entity meets "WALLS" in a table; a lookup with an unfolded name
// would miss.
std::string upperName(std::string_view text) {
    std::string name(trimmed(text));
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return name;
}

// position is the start of the next unread line, and line counts the lines handed out so far,
// which is the number shown in a problem message.
struct GroupReader {
    std::string_view text;
    std::size_t position = 0;
    std::size_t line = 0;
};

// Gives the next line without its end and returns false only when the text is used up. An empty
// line is still a line. With "0\r\nEOF" the first call gives "0" and moves to 3, the second gives
// "EOF" and moves to 6, the third returns false.
bool readLine(GroupReader& reader, std::string_view& line) {
    if (reader.position >= reader.text.size()) {
        return false;
    }
    const std::size_t end = reader.text.find_first_of("\r\n", reader.position);
    const std::size_t stop = end == std::string_view::npos ? reader.text.size() : end;
    line = reader.text.substr(reader.position, stop - reader.position);
    reader.position = stop;
    if (stop < reader.text.size()) {
        // CR LF has to count as one line end. Taken as two it would add an empty line after each
        // line, and the pairing of codes and values would slip.
        const bool crlf = reader.text[stop] == '\r' && stop + 1 < reader.text.size() &&
                          reader.text[stop + 1] == '\n';
        reader.position += crlf ? 2 : 1;
    }
    ++reader.line;
    return true;
}

// The whole trimmed text has to be a number, with a leading plus removed because from_chars does
// not take one. Look at the result before using value: "12.5" returns false, yet value already
// holds 12.
bool parseInteger(std::string_view text, long long& value) {
    text = trimmed(text);
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A blank value is 0, an unreadable one NaN. The NaN is not reported here: it runs through the
// arithmetic until a usable or isfinite test further on drops the primitive or puts a default in
// its place.
double parseReal(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        return std::nan(""); // too large to hold: the point is dropped
    }
    if (error != std::errc() || end != text.data() + text.size()) {
        return text.empty() ? 0 : std::nan("");
    }
    return value;
}

// One record: a group 0 and the groups up to the next group 0.
struct Record {
    std::string_view kind{};
    // In file order, which matters where a code repeats: the vertices of an LWPOLYLINE and the
    // pieces of an MTEXT depend on it.
    std::vector<Group> groups{};
};

// Returns the first group with the code, so repeated codes need a loop over record.groups instead.
// A null result lets callers tell an absent group from one that holds 0.
const Group* findGroup(const Record& record, int code) {
    for (const Group& group : record.groups) {
        if (group.code == code) {
            return &group;
        }
    }
    return nullptr;
}

// The default stands in only for an absent group. A group that is there but unreadable gives NaN,
// so callers that need a usable number test for it.
double real(const Record& record, int code, double otherwise) {
    const Group* group = findGroup(record, code);
    return group == nullptr ? otherwise : parseReal(group->value);
}

// Unlike real, this falls back to the default for an unreadable value as well as for an absent
// group.
long long integer(const Record& record, int code, long long otherwise) {
    const Group* group = findGroup(record, code);
    long long value = 0;
    return group != nullptr && parseInteger(group->value, value) ? value : otherwise;
}

std::string_view name(const Record& record, int code) {
    const Group* group = findGroup(record, code);
    return group == nullptr ? std::string_view() : trimmed(group->value);
}

// ---- vectors and transforms

struct Vec {
    double x = 0;
    double y = 0;
    double z = 0;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vec cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(Vec a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// A zero, infinite or NaN length gives the zero vector instead of a division that would spread
// NaN. Callers test for length 0 to find that there was no direction.
Vec normalised(Vec a) {
    const double size = length(a);
    return size > 0 && std::isfinite(size) ? a * (1 / size) : Vec{};
}

// DXF keeps the three coordinates of a point ten codes apart: code 11 reads groups 11, 21 and 31.
// Each one absent takes its own default, so a point given without z lies at otherwise.z.
Vec point(const Record& record, int code, Vec otherwise = {}) {
    return {real(record, code, otherwise.x), real(record, code + 10, otherwise.y),
            real(record, code + 20, otherwise.z)};
}

// x' = m[.][0..2] x + m[.][3]
struct Affine {
    // Starts as the identity. The first three columns turn and scale, the fourth moves; the
    // functions below change only the entries they need.
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
};

Vec apply(const Affine& a, Vec p) {
    return {a.m[0][0] * p.x + a.m[0][1] * p.y + a.m[0][2] * p.z + a.m[0][3],
            a.m[1][0] * p.x + a.m[1][1] * p.y + a.m[1][2] * p.z + a.m[1][3],
            a.m[2][0] * p.x + a.m[2][1] * p.y + a.m[2][2] * p.z + a.m[2][3]};
}

// For directions, such as the axes of arcs and texts. They must not take the offset in the fourth
// column, or a text far from the origin would grow with its distance.
Vec applyLinear(const Affine& a, Vec v) {
    return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z,
            a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
            a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
}

// a after b: (a * b)(p) = a(b(p)).
Affine compose(const Affine& a, const Affine& b) {
    Affine result;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // The fourth row, 0 0 0 1, is implied, so a's own offset joins the sum in the last
            // column only. Two moves along x by 5 and by 3 give 5 + 1 * 3 = 8.
            double sum = column == 3 ? a.m[row][3] : 0;
            for (int k = 0; k < 3; ++k) {
                sum += a.m[row][k] * b.m[k][column];
            }
            result.m[row][column] = sum;
        }
    }
    return result;
}

Affine translation(Vec offset) {
    Affine a;
    a.m[0][3] = offset.x;
    a.m[1][3] = offset.y;
    a.m[2][3] = offset.z;
    return a;
}

Affine rotationAboutZ(double radians) {
    Affine a;
    a.m[0][0] = std::cos(radians);
    a.m[0][1] = -std::sin(radians);
    a.m[1][0] = std::sin(radians);
    a.m[1][1] = std::cos(radians);
    return a;
}

Affine scaling(Vec factors) {
    Affine a;
    a.m[0][0] = factors.x;
    a.m[1][1] = factors.y;
    a.m[2][2] = factors.z;
    return a;
}

// The entity coordinate system of an extrusion direction (the arbitrary
// axis algorithm): its axes as the columns. A zero or broken direction
// stands for the world's z axis.
Affine entitySystem(Vec extrusion) {
    const Vec axisZ = normalised(extrusion);
    if (length(axisZ) == 0) {
        return {};
    }
    // Near the world's z axis the cross product with z would shrink towards zero, so y is used
    // there. For (0, 0, 1) this gives x (1, 0, 0) and y (0, 1, 0), the identity; for (0, 0, -1) it
    // gives x (-1, 0, 0) and y (0, 1, 0), a drawing mirrored left to right.
    const Vec axisX = std::abs(axisZ.x) < ARBITRARY_AXIS_LIMIT &&
                              std::abs(axisZ.y) < ARBITRARY_AXIS_LIMIT
                          ? normalised(cross({0, 1, 0}, axisZ))
                          : normalised(cross({0, 0, 1}, axisZ));
    const Vec axisY = normalised(cross(axisZ, axisX));
    Affine a;
    const Vec axes[3] = {axisX, axisY, axisZ};
    for (int column = 0; column < 3; ++column) {
        a.m[0][column] = axes[column].x;
        a.m[1][column] = axes[column].y;
        a.m[2][column] = axes[column].z;
    }
    return a;
}

Vec extrusionOf(const Record& record) {
    return point(record, 210, {0, 0, 1});
}

// ---- the sections as read

struct Entity {
    // Points into the vector of records, as children does, so that vector must not grow or move
    // once entities have been collected.
    const Record* record = nullptr;
    std::vector<const Record*> children{}; // VERTEX of a POLYLINE, ATTRIB of an INSERT
};

struct Block {
    Vec base{};
    std::vector<Entity> entities{};
};

struct Layer {
    int colour = 7;
    // The folded name, not an index: styleOf looks the number up while drawing, so a LAYER record
    // may stand before the LTYPE record it names.
    std::string lineType{};
};

// Entities from records[from] up to a record named stop (or the end): a
// POLYLINE takes the VERTEX records after it, an INSERT the ATTRIB records,
// each up to its SEQEND. Returns the index after the last one taken.
std::size_t collectEntities(const std::vector<Record>& records,
                            std::size_t from,
                            std::string_view stop,
                            std::vector<Entity>& entities) {
    std::size_t i = from;
    // ENDSEC and EOF stop the walk as well as the named record, so a block without its ENDBLK
    // cannot swallow the sections after it. The index returned is that of the stopping record,
    // which the caller has to step over itself.
    while (i < records.size() && !sameName(records[i].kind, stop) &&
           !sameName(records[i].kind, "ENDSEC") && !sameName(records[i].kind, "EOF")) {
        Entity entity{&records[i], {}};
        ++i;
        const bool polyline = sameName(entity.record->kind, "POLYLINE");
        const bool insert = sameName(entity.record->kind, "INSERT");
        if (polyline || insert) {
            const std::string_view child = polyline ? "VERTEX" : "ATTRIB";
            while (i < records.size() && sameName(records[i].kind, child)) {
                entity.children.push_back(&records[i]);
                ++i;
            }
            if (i < records.size() && sameName(records[i].kind, "SEQEND")) {
                ++i;
            }
        }
        // A SEQEND or VERTEX met outside its owner is left out here and so does not add to the
        // entity count.
        if (!sameName(entity.record->kind, "SEQEND") && !sameName(entity.record->kind, "VERTEX")) {
            entities.push_back(std::move(entity));
        }
    }
    return i;
}

// ---- texts

void appendUtf8(std::string& text, char32_t code) {
    // The lead byte tells the length and each further byte carries six bits. U+00B0 gives 0xC0 | 2
    // and 0x80 | 0x30, which is C2 B0.
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The length of the valid UTF-8 sequence at text[i], 0 when there is none.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t size = byte >= 0xF0 && byte < 0xF5 ? 4
                             : byte >= 0xE0              ? 3
                             : byte >= 0xC2 && byte < 0xE0 ? 2
                                                            : 0;
    // A sequence cut off by the end of the text counts as none; drawnText then reads its first
    // byte through code page 437.
    if (size == 0 || i + size > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < size; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return size;
}

// A text as drawn, in UTF-8: the control codes %%d, %%p, %%c, %%% and
// %%nnn replaced by their characters, %%u and %%o (underline, overline)
// left out; bytes of code page 437, or UTF-8 in drawings that say so.
constexpr long long DEGREE_CODE = 127;
constexpr long long PLUS_MINUS_CODE = 128;
constexpr long long DIAMETER_CODE = 129;

std::string drawnText(std::string_view raw, bool utf8) {
    std::string text;
    std::size_t characters = 0;
    // The loop step counts characters, while the body moves i itself by as many bytes as it used.
    // A path through the body that leaves i where it was would repeat the same byte until the
    // character limit.
    for (std::size_t i = 0; i < raw.size() && characters < MAX_TEXT_CHARACTERS; ++characters) {
        if (raw.substr(i, 2) == "%%" && i + 2 < raw.size()) {
            const char code = raw[i + 2];
            // Steps over the whole code at once. If it turns out to be none of those known, the
            // step is taken back below and the percent sign is drawn as itself.
            i += 3;
            switch (code) {
            case 'd':
            case 'D':
                appendUtf8(text, U'\u00B0');
                continue;
            case 'p':
            case 'P':
                appendUtf8(text, U'\u00B1');
                continue;
            case 'c':
            case 'C':
                appendUtf8(text, U'\u2300');
                continue;
            case '%':
                text += '%';
                continue;
            case 'u':
            case 'U':
            case 'o':
            case 'O':
                // The continue still runs the loop's ++characters, so one is taken off first and
                // the switch does not count. At 0 the unsigned value wraps round and the step
                // brings it back to 0.
                --characters;
                continue;
            default:
                break;
            }
            // i already stands behind the first digit, hence the test for two more bytes and the
            // substring from i - 1. For "%%065" i is 3, the digits read are "065", and i ends at
            // 5. Numbers outside 1 to 255 are left as typed, so the table is not read past a
            // byte's range.
            if (code >= '0' && code <= '9' && i + 2 <= raw.size()) {
                long long number = 0;
                if (parseInteger(raw.substr(i - 1, 3), number) && number > 0 && number < 256) {
                    // %%127, %%128 and %%129 are the degree, plus-minus and
                    // diameter signs of the text fonts (what TARN to DXF
                    // writes for them); other numbers are the character
                    // of that code.
                    appendUtf8(text, number == DEGREE_CODE         ? U'\u00B0'
                                     : number == PLUS_MINUS_CODE ? U'\u00B1'
                                     : number == DIAMETER_CODE   ? U'\u2300'
                                         : CP437_TO_UNICODE[static_cast<std::size_t>(number)]);
                    i += 2;
                    continue;
                }
            }
            // Back to the first percent sign, which is then drawn as a plain character. "%%x"
            // comes out unchanged: on the next turn "%x" no longer starts with two percent signs.
            i -= 3;
        }
        const auto byte = static_cast<unsigned char>(raw[i]);
        if (utf8 && byte >= 0x80) {
            const std::size_t size = utf8Length(raw, i);
            if (size > 0) {
                text.append(raw.substr(i, size));
                i += size;
                continue;
            }
        }
        // A control character, a tab included, takes the place of one blank.
        if (byte < 0x20) {
            text += ' ';
        } else {
            appendUtf8(text, CP437_TO_UNICODE[byte]);
        }
        ++i;
    }
    return text;
}

// The lines of an MTEXT's text with its formatting codes taken out:
// \P ends a line, \~ is a blank, \\ \{ \} are the characters, { } group,
// \f \F \H \W \C \c \A \Q \T \p codes run to their ";", \L \l \O \o \K \k
// switch lines on and off, \S a^b; stacks become a/b, \U+XXXX is that
// character.
std::vector<std::string> mtextLines(std::string_view raw) {
    // Starts with one line and only adds to it, so the result is not empty even for an empty text;
    // drawMultilineText subtracts 1 from the size and relies on this.
    std::vector<std::string> lines(1);
    std::size_t i = 0;
    while (i < raw.size() && lines.size() < 100) {
        const char c = raw[i];
        if (c == '{' || c == '}') {
            ++i;
            continue;
        }
        // A backslash that ends the text has no code after it and is drawn as it is.
        if (c != '\\' || i + 1 >= raw.size()) {
            lines.back() += c;
            ++i;
            continue;
        }
        const char code = raw[i + 1];
        i += 2;
        switch (code) {
        case 'P':
            lines.emplace_back();
            break;
        case '~':
            lines.back() += ' ';
            break;
        case '\\':
        case '{':
        case '}':
            lines.back() += code;
            break;
        case 'L':
        case 'l':
        case 'O':
        case 'o':
        case 'K':
        case 'k':
            break;
        case 'S': {
            // "\S3^4;" becomes 3/4. Without a ";" the stack takes the rest of the text.
            const std::size_t end = raw.find(';', i);
            std::string stack(raw.substr(i, end == std::string_view::npos ? raw.npos : end - i));
            std::replace_if(
                stack.begin(), stack.end(), [](char s) { return s == '^' || s == '#'; }, '/');
            lines.back() += stack;
            i = end == std::string_view::npos ? raw.size() : end + 1;
            break;
        }
        case 'U':
            // i stands on the plus sign and four hexadecimal digits have to follow, every one of
            // them readable. The inner break leaves the switch after a good code; otherwise "\U"
            // is put back as typed and the scan goes on behind it.
            if (i + 5 <= raw.size() && raw[i] == '+') {
                unsigned int value = 0;
                const auto [end, error] =
                    std::from_chars(raw.data() + i + 1, raw.data() + i + 5, value, 16);
                if (error == std::errc() && end == raw.data() + i + 5) {
                    std::string character;
                    appendUtf8(character, value);
                    // Marked so that drawnText takes it as UTF-8 as it is.
                    lines.back() += character;
                    i += 5;
                    break;
                }
            }
            lines.back() += "\\U";
            break;
        default: {
            // A formatting code is dropped together with its argument: "\H2.5x;Wall" leaves
            // "Wall". Without a ";" the rest of the text belongs to the argument.
            const std::size_t end = raw.find(';', i);
            i = end == std::string_view::npos ? raw.size() : end + 1;
            break;
        }
        }
    }
    return lines;
}

// ---- building the primitives

struct LineStyle {
    int colour = 7;
    // Index into the drawing's lineTypes, or -1 when no pattern applies.
    int lineType = -1;
    double lineTypeScale = 1;
};

// What an insert hands down to the entities of its block.
struct Placement {
    // The defaults describe the top level of the drawing: nothing moved, not in a block. drawBlock
    // fills in a new one for each copy it draws.
    Affine transform{};
    bool inBlock = false;
    std::string layer{}; // the insert's layer, for entities on layer 0
    int colour = 7;      // the insert's colour, for entities by block
    int lineType = -1;   // the insert's line type, for entities by block
    double lineTypeScale = 1;
    int depth = 0;
};

// The state of one read, passed by reference through the drawing functions. It refers to the
// drawing it fills, so that one has to outlive it. The map keys are names in the form upperName
// gives.
struct Builder {
    PreviewDrawing& drawing;
    std::map<std::string, Layer> layers{};
    std::map<std::string, Block> blocks{};
    std::map<std::string, int> lineTypeIndex{};
    double lineTypeScale = 1; // $LTSCALE
    bool utf8 = false;        // texts in UTF-8 ($ACADVER AC1021 and later)
    // Sums the sizes of the blocks opened so far and is not set back between inserts. Nested
    // inserts multiply: ten inserts in each of five nested blocks already make 100000 copies, and
    // this total is what ends such a drawing.
    std::size_t expanded = 0;
};

// Asks for room for one more primitive and the given number of points, and marks the drawing as
// cut when there is none. The mark stays, so later calls return true even for a smaller request.
// Call it before appending, not after.
bool full(Builder& builder, std::size_t points) {
    PreviewDrawing& drawing = builder.drawing;
    if (drawing.primitives.size() >= MAX_PRIMITIVES || drawing.points.size() + points > MAX_POINTS) {
        drawing.cut = true;
    }
    return drawing.cut;
}

// isfinite comes first because NaN and infinities arrive here from parseReal and from the
// transforms; the limit itself still counts as usable.
bool usable(double value) {
    return std::isfinite(value) && std::abs(value) <= MAX_COORDINATE;
}

bool usable(PreviewPoint p) {
    return usable(p.x) && usable(p.y);
}

PreviewPoint plan(Vec p) {
    return {p.x, p.y};
}

int layerColour(const Builder& builder, const std::string& layer) {
    const auto found = builder.layers.find(layer);
    // A layer that no table defines draws in colour 7, so a drawing made of entities alone still
    // gets colours.
    return found == builder.layers.end() ? 7 : found->second.colour;
}

int lineTypeNumber(const Builder& builder, const std::string& lineType) {
    const auto found = builder.lineTypeIndex.find(lineType);
    return found == builder.lineTypeIndex.end() ? -1 : found->second;
}

// The layer an entity is drawn on: its own, or the insert's when it lies
// on layer 0 of a block.
std::string effectiveLayer(const Record& record, const Placement& placement) {
    std::string layer = upperName(name(record, 8));
    if (layer.empty()) {
        layer = "0";
    }
    // placement.layer was itself resolved this way in drawBlock, so the rule holds through
    // nesting: an entity on layer 0, in a block inserted on layer 0 of a block inserted on WALLS,
    // is drawn on WALLS.
    return placement.inBlock && layer == "0" ? placement.layer : layer;
}

LineStyle styleOf(const Builder& builder, const Record& record, const Placement& placement) {
    const std::string layer = effectiveLayer(record, placement);
    LineStyle style;
    // 256 means by layer and is also what an absent group counts as; 0 means by block. At the top
    // level there is no insert to ask, so by block falls back to the layer's colour.
    long long colour = integer(record, 62, 256);
    if (colour == 256) {
        colour = layerColour(builder, layer);
    } else if (colour == 0) {
        colour = placement.inBlock ? placement.colour : layerColour(builder, layer);
    }
    // The size of a negative number is taken as the colour: -3 gives 3. What is still outside 1 to
    // 255 becomes 7.
    colour = colour < 0 ? -colour : colour;
    style.colour = colour >= 1 && colour <= 255 ? static_cast<int>(colour) : 7;

    std::string lineType = upperName(name(record, 6));
    if (lineType.empty() || lineType == "BYLAYER") {
        const auto found = builder.layers.find(layer);
        lineType = found == builder.layers.end() ? std::string() : found->second.lineType;
    }
    // Tested after the by-layer step, so the name a layer supplied can be by block as well.
    if (lineType == "BYBLOCK") {
        style.lineType = placement.inBlock ? placement.lineType : -1;
    } else {
        // Names without a stored pattern give -1. readLineType skips such definitions, so a solid
        // line type ends here too.
        style.lineType = lineTypeNumber(builder, lineType);
    }
    double scale = real(record, 48, 1);
    if (!std::isfinite(scale) || scale <= 0) {
        scale = 1;
    }
    // The three scales multiply: 2 on the entity, 0.5 from the inserts around it and 10 from the
    // header give 10.
    style.lineTypeScale = scale * placement.lineTypeScale * builder.lineTypeScale;
    return style;
}

PreviewPrimitive primitiveOf(PrimitiveKind kind, const LineStyle& style) {
    PreviewPrimitive primitive;
    primitive.kind = kind;
    primitive.colour = style.colour;
    primitive.lineType = style.lineType;
    primitive.lineTypeScale = style.lineTypeScale;
    return primitive;
}

// The last step of adding a primitive. Call it only after the box has passed usable: the extents
// cannot be narrowed again, and one NaN or huge point would spoil the fit of the whole drawing.
void keep(Builder& builder, PreviewPrimitive primitive, std::span<const PreviewPoint> box) {
    for (const PreviewPoint p : box) {
        includePoint(builder.drawing.extents, p);
    }
    builder.drawing.primitives.push_back(primitive);
}

// A chain of world points, seen from above.
void addPath(Builder& builder,
             const LineStyle& style,
             std::span<const Vec> points,
             bool closed,
             bool filled = false) {
    // A chain of one point draws nothing, which is why the polyline functions repeat a lone vertex
    // before they call this.
    if (points.size() < 2 || full(builder, points.size())) {
        return;
    }
    std::vector<PreviewPoint> plane;
    plane.reserve(points.size());
    for (const Vec p : points) {
        const PreviewPoint seen = plan(p);
        // One unusable point drops the whole chain. The points go to a vector of their own first,
        // so that nothing half written is left in the drawing.
        if (!usable(seen)) {
            ++builder.drawing.droppedPrimitives;
            return;
        }
        plane.push_back(seen);
    }
    PreviewPrimitive primitive = primitiveOf(filled ? PrimitiveKind::Fill : PrimitiveKind::Path, style);
    // Has to be read before the insert below, while the size is still the index of the first new
    // point.
    primitive.first = builder.drawing.points.size();
    primitive.count = plane.size();
    primitive.closed = closed;
    builder.drawing.points.insert(builder.drawing.points.end(), plane.begin(), plane.end());
    keep(builder, primitive, plane);
}

std::vector<PreviewPoint> arcBox(const PreviewPrimitive& arc) {
    std::vector<PreviewPoint> box;
    const auto at = [&](double t) {
        return PreviewPoint{arc.centre.x + arc.u.x * std::cos(t) + arc.v.x * std::sin(t),
                            arc.centre.y + arc.u.y * std::cos(t) + arc.v.y * std::sin(t)};
    };
    box.push_back(at(arc.start));
    box.push_back(at(arc.start + arc.sweep));
    // Along x the curve is centre + u.x cos t + v.x sin t, which is greatest at atan2(v.x, u.x)
    // and least half a turn on; y likewise. With u (2, 0), v (0, 2) and half a turn from 0, the
    // angles 0, half a turn and a quarter lie on the arc and three quarters does not, so y runs
    // from 0 to 2 and x from -2 to 2.
    const double extremes[2] = {std::atan2(arc.v.x, arc.u.x), std::atan2(arc.v.y, arc.u.y)};
    for (const double extreme : extremes) {
        for (const double t : {extreme, extreme + PI}) {
            // fmod keeps the sign of t - start, so a negative result gets one turn added to count
            // forwards from the start. The test against sweep needs a positive sweep, as sweepOf
            // and drawEllipse supply.
            double offset = std::fmod(t - arc.start, 2 * PI);
            if (offset < 0) {
                offset += 2 * PI;
            }
            if (offset <= arc.sweep) {
                box.push_back(at(t));
            }
        }
    }
    return box;
}

// An elliptic arc from a world centre and world axes.
void addArc(Builder& builder, const LineStyle& style, Vec centre, Vec u, Vec v, double start,
            double sweep) {
    if (full(builder, 0)) {
        return;
    }
    PreviewPrimitive arc = primitiveOf(PrimitiveKind::Arc, style);
    // An arc is kept as a centre and two axes, with t a parameter rather than an angle on the
    // screen. So a circle that an insert stretches or an extrusion tilts is still one arc, and its
    // start and sweep need no change.
    arc.centre = plan(centre);
    arc.u = plan(u);
    arc.v = plan(v);
    arc.start = start;
    arc.sweep = sweep;
    if (!usable(arc.centre) || !usable(arc.u) || !usable(arc.v) || !std::isfinite(start) ||
        !std::isfinite(sweep)) {
        ++builder.drawing.droppedPrimitives;
        return;
    }
    const std::vector<PreviewPoint> box = arcBox(arc);
    // Centre and axes can each be within the limit while their sum is not, so the box is tested as
    // well.
    if (!std::all_of(box.begin(), box.end(), [](PreviewPoint p) { return usable(p); })) {
        ++builder.drawing.droppedPrimitives;
        return;
    }
    keep(builder, arc, box);
}

// The sweep from start to end degrees, in (0, 360].
double sweepOf(double start, double end) {
    // From 350 to 10 degrees fmod gives -340, and adding 360 makes 20. Equal ends give 0 and so a
    // full turn. The negated test also lets NaN through to the addition, where it stays NaN and
    // addArc drops the arc.
    double sweep = std::fmod(end - start, 360.0);
    if (!(sweep > 1e-9)) {
        sweep += 360;
    }
    return sweep;
}

std::size_t characterCount(std::string_view text) {
    // Counts the bytes that do not continue a UTF-8 sequence: a degree sign and a C are three
    // bytes but two characters.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void addText(Builder& builder,
             const LineStyle& style,
             std::string text,
             Vec origin,
             Vec u,
             Vec v,
             TextAlign align,
             TextBaseline baseline) {
    if (text.empty() || full(builder, 0)) {
        return;
    }
    PreviewPrimitive primitive = primitiveOf(PrimitiveKind::Text, style);
    primitive.centre = plan(origin);
    primitive.u = plan(u);
    primitive.v = plan(v);
    primitive.align = align;
    primitive.baseline = baseline;
    if (!usable(primitive.centre) || !usable(primitive.u) || !usable(primitive.v)) {
        ++builder.drawing.droppedPrimitives;
        return;
    }
    // The width is reckoned from the number of characters alone, with one length of u for each,
    // since no font is measured here.
    const std::vector<PreviewPoint> box = textBox(primitive, characterCount(text));
    if (!std::all_of(box.begin(), box.end(), [](PreviewPoint p) { return usable(p); })) {
        ++builder.drawing.droppedPrimitives;
        return;
    }
    // The index is taken before the push, and both come after the checks, so a dropped text leaves
    // no entry behind in texts.
    primitive.text = builder.drawing.texts.size();
    builder.drawing.texts.push_back(std::move(text));
    keep(builder, primitive, box);
}

// The polyline vertices of a bulge arc from a to b (b itself left out).
void addBulge(std::vector<Vec>& points, Vec a, Vec b, double bulge) {
    // The start point goes in even when the segment turns out straight, so a caller that chains
    // segments has to add just the final end point.
    points.push_back(a);
    if (!(std::abs(bulge) > 1e-9) || !std::isfinite(bulge)) {
        return;
    }
    const double chordX = b.x - a.x;
    const double chordY = b.y - a.y;
    const double chord = std::hypot(chordX, chordY);
    if (!(chord > 0)) {
        return;
    }
    // The bulge is the tangent of a quarter of the sweep. From (0, 0) to (2, 0) with bulge 1 the
    // sweep is half a turn, offset is 1 * 0 / 2 = 0 and the centre (1, 0); the angle runs from
    // half a turn to a full one, so the arc passes below the chord through (1, -1).
    const double sweep = 4 * std::atan(bulge); // signed: positive counter-clockwise
    // From the chord's midpoint to the centre, to the left of the chord for
    // a positive bulge.
    const double offset = chord / 2 * (1 - bulge * bulge) / (2 * bulge);
    const Vec centre{(a.x + b.x) / 2 - chordY / chord * offset,
                     (a.y + b.y) / 2 + chordX / chord * offset, a.z};
    const double radius = std::hypot(a.x - centre.x, a.y - centre.y);
    const double startAngle = std::atan2(a.y - centre.y, a.x - centre.x);
    // atan stays below a quarter turn, so the sweep stays below a full one, and 144 steps of 2.5
    // degrees cover that. The clamp keeps rounding from adding a step and gives a tiny sweep one.
    const int steps = std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / BULGE_STEP)), 1, 144);
    for (int step = 1; step < steps; ++step) {
        const double angle = startAngle + sweep * step / steps;
        points.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle),
                          a.z + (b.z - a.z) * step / steps});
    }
}

void drawEntity(Builder& builder, const Entity& entity, const Placement& placement);

void drawPolyline(Builder& builder,
                  const Record& record,
                  const std::vector<const Record*>& vertices,
                  const Placement& placement,
                  const LineStyle& style) {
    // The bits choose the shape and the order of the tests matters: 64 a polyface mesh, 16 a
    // polygon mesh, 8 a line in space, none of them a flat polyline with bulges. Bit 1 closes the
    // flat, the spatial and, along m, the mesh form.
    const long long flags = integer(record, 70, 0);
    const Affine& world = placement.transform;
    if ((flags & 64) != 0) {
        // A polyface mesh: positions, then faces naming them (negative: the
        // edge from there is hidden).
        std::vector<Vec> positions;
        for (const Record* vertex : vertices) {
            const long long vertexFlags = integer(*vertex, 70, 0);
            // In a polyface mesh a position carries both 64 and 128, a face only 128. Positions
            // are gathered as they come, so a face can name just those read before it.
            if ((vertexFlags & 128) != 0 && (vertexFlags & 64) == 0) {
                long long corners[4] = {};
                int count = 0;
                for (int code = 71; code <= 74; ++code) {
                    const long long index = integer(*vertex, code, 0);
                    // A zero marks an unused corner, so a triangle leaves count at 3 and its last
                    // edge returns to the first corner.
                    if (index != 0) {
                        corners[count++] = index;
                    }
                }
                // For the corners 1, -2, 3 the loop draws the edge from 1 to 2, skips the one
                // leaving 2 because its number is negative, and draws the one from 3 back to 1.
                // The sign belongs to the start of an edge, so the end is read without it.
                for (int k = 0; k < count; ++k) {
                    const long long from = corners[k];
                    const long long to = std::abs(corners[(k + 1) % count]);
                    if (from < 0 || count < 2) {
                        continue;
                    }
                    // The numbers count from 1, hence the - 1 below; an edge to a position not
                    // read so far is left out and the rest of the face is still drawn.
                    if (from > static_cast<long long>(positions.size()) ||
                        to > static_cast<long long>(positions.size())) {
                        continue;
                    }
                    const Vec edge[2] = {apply(world, positions[static_cast<std::size_t>(from - 1)]),
                                         apply(world, positions[static_cast<std::size_t>(to - 1)])};
                    addPath(builder, style, edge, false);
                }
            } else {
                positions.push_back(point(*vertex, 10));
            }
        }
        return;
    }
    if ((flags & 16) != 0) {
        // A polygon mesh of m rows of n vertices: its rows and its columns.
        const long long m = integer(record, 71, 0);
        const long long n = integer(record, 72, 0);
        if (m < 1 || n < 1 || m * n > static_cast<long long>(vertices.size())) {
            builder.drawing.notDrawn["POLYLINE mesh (vertices missing)"]++;
            return;
        }
        const auto at = [&](long long row, long long column) {
            // The vertices lie row by row: with n = 3, row 1 and column 2 is vertex 5.
            return apply(world, point(*vertices[static_cast<std::size_t>(row * n + column)], 10));
        };
        std::vector<Vec> line;
        for (long long row = 0; row < m; ++row) {
            line.clear();
            for (long long column = 0; column < n; ++column) {
                line.push_back(at(row, column));
            }
            // Bit 32 closes the mesh along n, which is the direction of a row; bit 1 closes it
            // along m and so applies to the columns below.
            addPath(builder, style, line, (flags & 32) != 0);
        }
        for (long long column = 0; column < n; ++column) {
            line.clear();
            for (long long row = 0; row < m; ++row) {
                line.push_back(at(row, column));
            }
            addPath(builder, style, line, (flags & 1) != 0);
        }
        return;
    }
    const bool closed = (flags & 1) != 0;
    std::vector<Vec> points;
    std::vector<const Record*> drawn;
    for (const Record* vertex : vertices) {
        // Control points of a spline frame are not on the curve.
        if ((integer(*vertex, 70, 0) & 16) == 0) {
            drawn.push_back(vertex);
        }
    }
    if ((flags & 8) != 0) {
        for (const Record* vertex : drawn) {
            points.push_back(apply(world, point(*vertex, 10)));
        }
        // Closing repeats the first point instead of setting the closed mark. With two points the
        // way back would only cover the same line again.
        if (closed && points.size() > 2) {
            points.push_back(points.front());
        }
        addPath(builder, style, points, false);
        return;
    }
    // Two-dimensional: in the entity's coordinate system at its elevation,
    // with bulge arcs.
    const double elevation = real(record, 30, 0);
    // This local hides the function full inside the routine; the check for room is made by
    // addPath. The flat vertices are first set up in the entity's axes, then carried into the
    // world and the placement in one step.
    const Affine full = compose(world, entitySystem(extrusionOf(record)));
    std::vector<Vec> local;
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        const bool last = k + 1 == drawn.size();
        // An open polyline ends at its last vertex, whose bulge has no segment to bend. A closed
        // one uses that bulge for the segment back to the first vertex and then adds the end point
        // that addBulge leaves out.
        if (last && !closed) {
            local.push_back(point(*drawn[k], 10));
            local.back().z = elevation;
            break;
        }
        Vec a = point(*drawn[k], 10);
        Vec b = point(*drawn[last ? 0 : k + 1], 10);
        a.z = elevation;
        b.z = elevation;
        addBulge(local, a, b, real(*drawn[k], 42, 0));
        if (last) {
            local.push_back(b);
        }
    }
    for (const Vec p : local) {
        points.push_back(apply(full, p));
    }
    // addPath ignores a single point, so a lone vertex is doubled and shows as a line of no
    // length.
    if (points.size() == 1) {
        points.push_back(points.front());
    }
    addPath(builder, style, points, false);
}

void drawLightweightPolyline(Builder& builder,
                             const Record& record,
                             const Placement& placement,
                             const LineStyle& style) {
    const double elevation = real(record, 38, 0);
    std::vector<Vec> vertices;
    std::vector<double> bulges;
    for (const Group& group : record.groups) {
        // Group 10 opens a vertex; 20 and 42 then belong to the latest one, and are ignored before
        // the first. bulges grows together with vertices, so the same index fits both, and a
        // vertex without a 42 keeps the bulge 0.
        if (group.code == 10) {
            vertices.push_back({parseReal(group.value), 0, elevation});
            bulges.push_back(0);
        } else if (group.code == 20 && !vertices.empty()) {
            vertices.back().y = parseReal(group.value);
        } else if (group.code == 42 && !bulges.empty()) {
            bulges.back() = parseReal(group.value);
        }
    }
    const bool closed = (integer(record, 70, 0) & 1) != 0;
    std::vector<Vec> local;
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        const bool last = k + 1 == vertices.size();
        if (last && !closed) {
            local.push_back(vertices[k]);
            break;
        }
        // The bulge of a vertex bends the segment that leaves it, here the one from k to the next
        // vertex or, at the end of a closed line, back to the first.
        addBulge(local, vertices[k], vertices[last ? 0 : k + 1], bulges[k]);
        if (last) {
            local.push_back(vertices[0]);
        }
    }
    const Affine full = compose(placement.transform, entitySystem(extrusionOf(record)));
    std::vector<Vec> points;
    for (const Vec p : local) {
        points.push_back(apply(full, p));
    }
    if (points.size() == 1) {
        points.push_back(points.front());
    }
    addPath(builder, style, points, false);
}

void drawText(Builder& builder, const Record& record, const Placement& placement,
              const LineStyle& style, bool attribute) {
    const double height = real(record, 40, 1);
    // Without a readable height above 0 there is nothing to draw, and the text is not counted as
    // dropped. An absent height counts as 1.
    if (!(height > 0) || !std::isfinite(height)) {
        return;
    }
    double widthFactor = real(record, 41, 1);
    if (!std::isfinite(widthFactor) || widthFactor <= 0) {
        widthFactor = 1;
    }
    widthFactor = std::clamp(widthFactor, 0.01, 100.0);
    const double rotation = real(record, 50, 0) * DEGREE;
    const long long horizontal = integer(record, 72, 0);
    // In an ATTRIB the vertical alignment is group 74, because 73 has another use there; a TEXT
    // keeps it in 73.
    const long long vertical = integer(record, attribute ? 74 : 73, 0);
    const long long mirror = integer(record, 71, 0);
    // along is the advance for one character and up the height of the letters. Height 2, width
    // factor 0.5 and a rotation of 90 degrees give along (0, 1) and up (-2, 0).
    Vec along{std::cos(rotation) * height * widthFactor, std::sin(rotation) * height * widthFactor};
    Vec up{-std::sin(rotation) * height, std::cos(rotation) * height};
    // Bit 2 writes backwards and bit 4 upside down. Turning an axis round does this without
    // touching the origin or the alignment.
    if ((mirror & 2) != 0) {
        along = along * -1;
    }
    if ((mirror & 4) != 0) {
        up = up * -1;
    }
    const Vec first = point(record, 10);
    Vec origin = first;
    TextAlign align = TextAlign::Left;
    TextBaseline baseline = TextBaseline::Baseline;
    if (horizontal == 3 || horizontal == 5) {
        // Aligned or fitted between its two points: along the line between them.
        const Vec second = point(record, 11, first);
        const Vec direction = normalised(second - first);
        if (length(direction) > 0) {
            along = direction * (height * widthFactor);
            up = Vec{-direction.y, direction.x} * height;
        }
    } else if (horizontal != 0 || vertical != 0) {
        // With an alignment set, the text hangs on its second point; the first serves only when
        // there is no second.
        origin = findGroup(record, 11) != nullptr ? point(record, 11) : first;
        align = horizontal == 1 || horizontal == 4 ? TextAlign::Centre
                : horizontal == 2                  ? TextAlign::Right
                                                   : TextAlign::Left;
        // Horizontal 4 means the middle in both directions and so goes before the vertical
        // setting.
        baseline = horizontal == 4  ? TextBaseline::Middle
                   : vertical == 1 ? TextBaseline::Bottom
                   : vertical == 2 ? TextBaseline::Middle
                   : vertical == 3 ? TextBaseline::Top
                                   : TextBaseline::Baseline;
    }
    const Affine full = compose(placement.transform, entitySystem(extrusionOf(record)));
    addText(builder, style, drawnText(findGroup(record, 1) ? findGroup(record, 1)->value : "", builder.utf8),
            apply(full, origin), applyLinear(full, along), applyLinear(full, up), align, baseline);
}

void drawMultilineText(Builder& builder, const Record& record, const Placement& placement,
                       const LineStyle& style) {
    const double height = real(record, 40, 1);
    if (!(height > 0) || !std::isfinite(height)) {
        return;
    }
    std::string raw;
    for (const Group& group : record.groups) {
        // A long text is split into groups 3 with the last piece in group 1. They are joined
        // before mtextLines runs, since a formatting code may lie across the joint.
        if (group.code == 3) {
            raw.append(group.value);
        }
    }
    if (const Group* last = findGroup(record, 1)) {
        raw.append(last->value);
    }
    const Vec extrusion = normalised(extrusionOf(record));
    const Vec axisZ = length(extrusion) > 0 ? extrusion : Vec{0, 0, 1};
    // The direction vector is given in world axes and wins over the rotation, which turns from the
    // x axis of the entity system.
    Vec direction = findGroup(record, 11) != nullptr ? normalised(point(record, 11)) : Vec{};
    if (length(direction) == 0) {
        const double rotation = real(record, 50, 0); // radians in MTEXT
        direction = applyLinear(entitySystem(axisZ), {std::cos(rotation), std::sin(rotation), 0});
    }
    const Vec up = normalised(cross(axisZ, direction));
    // Numbers 1 to 3 hang the text from its top, 4 to 6 from its middle and 7 to 9 from its
    // bottom, each set running left, centre, right. The clamp brings odd values into that range.
    const long long attachment = std::clamp(integer(record, 71, 1), 1LL, 9LL);
    const std::vector<std::string> lines = mtextLines(raw);
    const double spacing = height * MTEXT_LINE_SPACING;
    const double total = height + spacing * static_cast<double>(lines.size() - 1);
    const TextAlign align = attachment % 3 == 1   ? TextAlign::Left
                            : attachment % 3 == 2 ? TextAlign::Centre
                                                  : TextAlign::Right;
    const Vec insertion = point(record, 10);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const double below = spacing * static_cast<double>(k);
        // Each rise is the height of a baseline above the insertion point. Height 3 and two lines
        // give a spacing of 5 and a total of 8: attached at the top the baselines lie at -3 and
        // -8, in the middle at 1 and -4, at the bottom at 5 and 0.
        const double rise = attachment <= 3   ? -height - below
                            : attachment <= 6 ? total / 2 - height - below
                                              : total - height - below;
        const Vec origin = insertion + up * rise;
        // Read as UTF-8 whatever version the drawing states, because mtextLines writes its \U+XXXX
        // characters that way; bytes that form no sequence still go through code page 437.
        addText(builder, style, drawnText(lines[k], true), apply(placement.transform, origin),
                applyLinear(placement.transform, direction * height),
                applyLinear(placement.transform, up * height), align, TextBaseline::Baseline);
    }
}

void drawEllipse(Builder& builder, const Record& record, const Placement& placement,
                 const LineStyle& style) {
    // Centre and major axis of an ellipse are in world coordinates, so the entity system is not
    // applied; the extrusion only tells on which side the minor axis lies.
    const Vec centre = point(record, 10);
    const Vec major = point(record, 11);
    const double ratio = real(record, 40, 1);
    const Vec axisZ = normalised(extrusionOf(record));
    // For the normal (0, 0, 1), the major axis (4, 0, 0) and the ratio 0.5 the cross product is
    // (0, 4, 0) and the minor axis (0, 2, 0).
    const Vec minor = cross(length(axisZ) > 0 ? axisZ : Vec{0, 0, 1}, major) * ratio;
    const double start = real(record, 41, 0);
    // The limits are radians of the ellipse's own parameter and fit the arc's start and sweep as
    // they are. A full ellipse from 0 to 2 PI leaves 0 after fmod and gets its turn back below.
    double sweep = std::fmod(real(record, 42, 2 * PI) - start, 2 * PI);
    if (!(sweep > 1e-9)) {
        sweep += 2 * PI;
    }
    const Affine& world = placement.transform;
    addArc(builder, style, apply(world, centre), applyLinear(world, major),
           applyLinear(world, minor), start, sweep);
}

// Draws one copy of a block. transform is that of this copy, while placement is the one the insert
// itself stands in, needed to resolve its layer and to count the depth.
void drawBlock(Builder& builder,
               const std::string& blockName,
               const Affine& transform,
               const Placement& placement,
               const Record& record,
               const LineStyle& style,
               double scale) {
    const auto found = builder.blocks.find(blockName);
    if (found == builder.blocks.end()) {
        builder.drawing.notDrawn["INSERT of a missing block"]++;
        return;
    }
    // A block that inserts itself, directly or through others, comes back here one level deeper
    // each time, and this test ends it.
    if (placement.depth >= MAX_INSERT_DEPTH) {
        builder.drawing.notDrawn["INSERT nested deeper than 40"]++;
        return;
    }
    const Block& block = found->second;
    // An empty block counts as one, so that an insert with a huge grid of empty copies also
    // reaches the limit.
    builder.expanded += std::max<std::size_t>(1, block.entities.size());
    if (builder.expanded > MAX_EXPANDED) {
        builder.drawing.cut = true;
        return;
    }
    Placement inner;
    // The base point is moved to the origin before scale and rotation act, so it lands exactly on
    // the insertion point.
    inner.transform = compose(transform, translation(block.base * -1));
    inner.inBlock = true;
    inner.layer = effectiveLayer(record, placement);
    // Colour and line type are handed down already resolved, so by block passes through several
    // levels to the first insert that names a value of its own.
    inner.colour = style.colour;
    inner.lineType = style.lineType;
    // The insert's own line type scale is not handed down, only the scales of the geometry around
    // the entity.
    inner.lineTypeScale = placement.lineTypeScale * scale;
    inner.depth = placement.depth + 1;
    for (const Entity& entity : block.entities) {
        if (builder.drawing.cut) {
            return;
        }
        drawEntity(builder, entity, inner);
    }
}

void drawInsert(Builder& builder, const Entity& entity, const Placement& placement,
                const LineStyle& style) {
    const Record& record = *entity.record;
    const std::string blockName = upperName(name(record, 2));
    const Vec scale{real(record, 41, 1), real(record, 42, 1), real(record, 43, 1)};
    const double rotation = real(record, 50, 0) * DEGREE;
    const long long columns = std::max(1LL, integer(record, 70, 1));
    const long long rows = std::max(1LL, integer(record, 71, 1));
    const double columnSpacing = real(record, 44, 0);
    const double rowSpacing = real(record, 45, 0);
    // Read from right to left: turn, move to the insertion point, go from the entity system to the
    // world, then apply what the enclosing block adds.
    const Affine placed = compose(compose(placement.transform, entitySystem(extrusionOf(record))),
                                  compose(translation(point(record, 10)), rotationAboutZ(rotation)));
    // One number has to serve both directions, so the mean of the sizes is taken: scales of -2 and
    // 4 give 3.
    double lineScale = (std::abs(scale.x) + std::abs(scale.y)) / 2;
    if (!std::isfinite(lineScale) || lineScale <= 0) {
        lineScale = 1;
    }
    for (long long row = 0; row < rows && !builder.drawing.cut; ++row) {
        for (long long column = 0; column < columns && !builder.drawing.cut; ++column) {
            // The scale acts first and the grid step after it, so the spacing is not scaled but
            // does turn with the rotation. With scale 2 and spacing 10, x = 1 of the block lies at
            // 2 + 30 = 32 in column 3 before rotation.
            const Affine copy = compose(
                placed,
                compose(translation({columnSpacing * static_cast<double>(column),
                                     rowSpacing * static_cast<double>(row), 0}),
                        scaling(scale)));
            drawBlock(builder, blockName, copy, placement, record, style, lineScale);
        }
    }
    // Attributes carry their own final positions, so they take the enclosing placement, not the
    // block's transform, and are drawn once however many copies the grid has. Bit 1 of group 70
    // marks an invisible one.
    for (const Record* attribute : entity.children) {
        if (builder.drawing.cut) {
            return;
        }
        if ((integer(*attribute, 70, 0) & 1) == 0) {
            drawText(builder, *attribute, placement, styleOf(builder, *attribute, placement), true);
        }
    }
}

void drawEntity(Builder& builder, const Entity& entity, const Placement& placement) {
    const Record& record = *entity.record;
    const std::string kind = upperName(record.kind);
    const LineStyle style = styleOf(builder, record, placement);
    // Used alone for the kinds whose points are in world coordinates, such as LINE, POINT and
    // 3DFACE. The flat kinds, such as CIRCLE and SOLID, put their entity system in front of it.
    const Affine& world = placement.transform;
    if (kind == "LINE" || kind == "3DLINE") {
        const Vec ends[2] = {apply(world, point(record, 10)), apply(world, point(record, 11))};
        addPath(builder, style, ends, false);
    } else if (kind == "POINT") {
        if (full(builder, 0)) {
            return;
        }
        PreviewPrimitive dot = primitiveOf(PrimitiveKind::Point, style);
        dot.centre = plan(apply(world, point(record, 10)));
        if (!usable(dot.centre)) {
            ++builder.drawing.droppedPrimitives;
            return;
        }
        const PreviewPoint box[1] = {dot.centre};
        keep(builder, dot, box);
    } else if (kind == "CIRCLE" || kind == "ARC") {
        const Affine full = compose(world, entitySystem(extrusionOf(record)));
        const double radius = real(record, 40, 0);
        const double start = kind == "ARC" ? real(record, 50, 0) : 0;
        const double sweep = kind == "ARC" ? sweepOf(start, real(record, 51, 0)) : 360;
        // Mirroring by an insert or an extrusion is carried by the two axes, so start and sweep
        // stay as they are and the sweep stays positive.
        addArc(builder, style, apply(full, point(record, 10)), applyLinear(full, {radius, 0, 0}),
               applyLinear(full, {0, radius, 0}), start * DEGREE, sweep * DEGREE);
    } else if (kind == "TEXT") {
        drawText(builder, record, placement, style, false);
    } else if (kind == "MTEXT") {
        drawMultilineText(builder, record, placement, style);
    } else if (kind == "SOLID" || kind == "TRACE") {
        const Affine full = compose(world, entitySystem(extrusionOf(record)));
        const Vec first = point(record, 10);
        const Vec third = point(record, 12);
        const Vec fourth = findGroup(record, 13) != nullptr ? point(record, 13) : third;
        // The corners of a SOLID are stored in zigzag, so the fourth goes before the third to run
        // round the outline. For (0, 0), (1, 0), (0, 1), (1, 1) this gives the square instead of a
        // bow tie. With three corners the fourth equals the third.
        const Vec corners[4] = {apply(full, first), apply(full, point(record, 11)),
                                apply(full, fourth), apply(full, third)};
        addPath(builder, style, corners, true, true);
    } else if (kind == "3DFACE") {
        const Vec third = point(record, 12);
        const Vec corners[4] = {apply(world, point(record, 10)), apply(world, point(record, 11)),
                                apply(world, third),
                                apply(world, findGroup(record, 13) != nullptr ? point(record, 13)
                                                                              : third)};
        const long long hidden = integer(record, 70, 0);
        if ((hidden & 15) == 0) {
            addPath(builder, style, corners, true);
        } else {
            // Bit k hides the edge from corner k to the next. With 5, edges 0 and 2 are left out,
            // and those from corner 1 to 2 and from 3 to 0 are drawn one by one.
            for (int edge = 0; edge < 4; ++edge) {
                if ((hidden & (1 << edge)) == 0) {
                    const Vec ends[2] = {corners[edge], corners[(edge + 1) % 4]};
                    addPath(builder, style, ends, false);
                }
            }
        }
    } else if (kind == "POLYLINE") {
        drawPolyline(builder, record, entity.children, placement, style);
    } else if (kind == "LWPOLYLINE") {
        drawLightweightPolyline(builder, record, placement, style);
    } else if (kind == "ELLIPSE") {
        drawEllipse(builder, record, placement, style);
    } else if (kind == "INSERT") {
        drawInsert(builder, entity, placement, style);
    } else if (kind == "DIMENSION") {
        // Its picture is the block it names, in world coordinates.
        const std::string blockName = upperName(name(record, 2));
        // Looked up here first, so that a dimension without a block is counted as such and not as
        // an insert.
        if (!blockName.empty() && builder.blocks.count(blockName) != 0) {
            drawBlock(builder, blockName, world, placement, record, style, 1);
        } else {
            builder.drawing.notDrawn["DIMENSION without its block"]++;
        }
    } else if (kind == "ATTDEF" || kind == "SEQEND" || kind == "VERTEX" || kind == "ATTRIB") {
        // Attribute definitions show through their inserts' attributes.
    } else {
        builder.drawing.notDrawn[kind.empty() ? std::string("(no name)") : kind]++;
    }
}

// ---- the sections

void readHeader(Builder& builder, const Record& header) {
    // A variable is a group 9 with its name followed by its value. The bound keeps one group in
    // hand, so next exists for a name at the end too.
    for (std::size_t i = 0; i + 1 < header.groups.size(); ++i) {
        if (header.groups[i].code != 9) {
            continue;
        }
        const std::string_view variable = trimmed(header.groups[i].value);
        const Group& next = header.groups[i + 1];
        if (variable == "$LTSCALE" && next.code == 40) {
            const double scale = parseReal(next.value);
            if (std::isfinite(scale) && scale > 0) {
                builder.lineTypeScale = scale;
            }
        } else if (variable == "$ACADVER" && next.code == 1) {
            const std::string_view version = trimmed(next.value);
            // Comparing the texts orders the versions only because both have six characters:
            // "AC1015" comes before "AC1021" and "AC1032" after it.
            builder.utf8 = version.size() == 6 && version.starts_with("AC") && version >= "AC1021";
        }
    }
}

void readLineType(Builder& builder, const Record& record) {
    PreviewLineType lineType;
    lineType.name = upperName(name(record, 2));
    for (const Group& group : record.groups) {
        // The dash lengths keep their file order, at most twelve of them; an unreadable one
        // becomes 0 so that the rest keep their places.
        if (group.code == 49 && lineType.pattern.size() < 12) {
            const double length = parseReal(group.value);
            lineType.pattern.push_back(std::isfinite(length) ? length : 0);
        }
    }
    // A definition without dashes gets no number and so draws as solid. Of two definitions with
    // one name the first is kept.
    if (lineType.name.empty() || lineType.pattern.empty() ||
        builder.lineTypeIndex.count(lineType.name) != 0) {
        return;
    }
    // The size is the index the line type is about to take, so this has to stand before the push,
    // which also moves the name away.
    builder.lineTypeIndex[lineType.name] = static_cast<int>(builder.drawing.lineTypes.size());
    builder.drawing.lineTypes.push_back(std::move(lineType));
}

void readLayer(Builder& builder, const Record& record) {
    const std::string layerName = upperName(name(record, 2));
    if (layerName.empty()) {
        return;
    }
    long long colour = integer(record, 62, 7);
    // DXF negates the colour of a layer that is switched off; the size is still its colour.
    colour = colour < 0 ? -colour : colour;
    Layer layer;
    layer.colour = colour >= 1 && colour <= 255 ? static_cast<int>(colour) : 7;
    layer.lineType = upperName(name(record, 6));
    // emplace leaves an existing entry alone, so the first definition of a layer holds.
    builder.layers.emplace(layerName, layer);
}

} // namespace

void includePoint(PreviewExtents& extents, PreviewPoint p) {
    // The first point sets all four sides; the zeros of an empty box would otherwise pull the
    // extents to the origin.
    if (extents.empty) {
        extents = {p.x, p.y, p.x, p.y, false};
        return;
    }
    extents.minX = std::min(extents.minX, p.x);
    extents.minY = std::min(extents.minY, p.y);
    extents.maxX = std::max(extents.maxX, p.x);
    extents.maxY = std::max(extents.maxY, p.y);
}

PreviewExtents unionOf(const PreviewExtents& a, const PreviewExtents& b) {
    if (a.empty) {
        return b;
    }
    PreviewExtents result = a;
    if (!b.empty) {
        // Two opposite corners are enough to take in the whole of the other box.
        includePoint(result, {b.minX, b.minY});
        includePoint(result, {b.maxX, b.maxY});
    }
    return result;
}

std::vector<PreviewPoint> arcPoints(const PreviewPrimitive& arc, double tolerance) {
    const double radius = std::max(std::hypot(arc.u.x, arc.u.y), std::hypot(arc.v.x, arc.v.y));
    double step = PI / 2;
    if (radius > 0 && tolerance > 0 && tolerance < radius) {
        // A chord over the angle s strays from a circle by radius * (1 - cos(s / 2)), and setting
        // this to the tolerance gives s. Radius 10 and tolerance 0.1 give about 0.283, so a full
        // turn takes 23 chords. Without a usable tolerance the step stays a quarter turn.
        step = std::min(step, 2 * std::acos(1 - tolerance / radius));
    }
    const double wanted = std::ceil(std::abs(arc.sweep) / step);
    // A step rounded down to 0 makes wanted infinite, and it then counts as 1 before the clamp
    // raises it to 2. The upper limit is one less than MAX_ARC_POINTS because there is one more
    // point than chords.
    const std::size_t chords = static_cast<std::size_t>(
        std::clamp(std::isfinite(wanted) ? wanted : 1.0, 2.0, double(MAX_ARC_POINTS - 1)));
    std::vector<PreviewPoint> points;
    points.reserve(chords + 1);
    for (std::size_t k = 0; k <= chords; ++k) {
        const double t = arc.start + arc.sweep * static_cast<double>(k) / static_cast<double>(chords);
        points.push_back({arc.centre.x + arc.u.x * std::cos(t) + arc.v.x * std::sin(t),
                          arc.centre.y + arc.u.y * std::cos(t) + arc.v.y * std::sin(t)});
    }
    return points;
}

std::vector<PreviewPoint> textBox(const PreviewPrimitive& text, std::size_t characters) {
    // Measured in characters along u and letter heights along v. Three characters, centred and in
    // the middle, reach from -1.5 to 1.5 and from -0.8 to 0.5, the extra 0.3 being room below the
    // baseline. The corners come in zigzag, fit for extents but not as an outline.
    const double width = static_cast<double>(characters);
    const double left = text.align == TextAlign::Left     ? 0
                        : text.align == TextAlign::Centre ? -width / 2
                                                          : -width;
    const double lift = text.baseline == TextBaseline::Middle ? -0.5
                        : text.baseline == TextBaseline::Top  ? -1
                                                              : 0;
    std::vector<PreviewPoint> corners;
    for (const double along : {left, left + width}) {
        for (const double up : {lift - 0.3, lift + 1}) {
            corners.push_back({text.centre.x + text.u.x * along + text.v.x * up,
                               text.centre.y + text.u.y * along + text.v.y * up});
        }
    }
    return corners;
}

bool looksLikeDxf(std::string_view text) {
    GroupReader reader{text};
    std::string_view code;
    std::string_view value;
    // Comment pairs of code 999 may stand before the first section; the first pair of another code
    // decides. The limit keeps a long run of comments from being read through.
    for (int pairs = 0; pairs < 100; ++pairs) {
        if (!readLine(reader, code) || !readLine(reader, value)) {
            return false;
        }
        if (trimmed(code) == "999") {
            continue;
        }
        return trimmed(code) == "0" && sameName(trimmed(value), "SECTION");
    }
    return false;
}

PreviewDrawing readPreviewDrawing(std::string_view dxfText) {
    PreviewDrawing drawing;
    if (dxfText.starts_with("AutoCAD Binary DXF")) {
        drawing.problem = "a binary DXF file, which this program does not read";
        return drawing;
    }
    // The records: every group 0 with the groups after it; groups before
    // the first group 0 are dropped.
    std::vector<Record> records;
    GroupReader reader{dxfText};
    std::string_view codeLine;
    std::string_view value;
    while (readLine(reader, codeLine)) {
        // Only a blank line with nothing after it ends the reading quietly; one in the middle is
        // reported as a line without a group code.
        if (trimmed(codeLine).empty() && reader.position >= dxfText.size()) {
            break; // a blank last line
        }
        long long code = 0;
        if (!parseInteger(codeLine, code) || code < 0 || code > 1071) {
            // Reading stops but the function goes on, so the records before the bad line are still
            // drawn and the problem is reported beside them.
            drawing.problem = "line " + std::to_string(reader.line) + ": no group code";
            break;
        }
        if (!readLine(reader, value)) {
            drawing.problem = "the text ends inside a group";
            break;
        }
        if (code == 0) {
            // Closes the record before it as well, since groups are added to the last one. Nothing
            // after EOF is read.
            records.push_back({trimmed(value), {}});
            if (sameName(trimmed(value), "EOF")) {
                break;
            }
        } else if (code != 999 && !records.empty()) {
            records.back().groups.push_back({static_cast<int>(code), value});
        }
    }

    // From here on the records stay as they are: the entities and blocks collected below point
    // into that vector.
    Builder builder{drawing};
    std::vector<Entity> entities;
    for (std::size_t i = 0; i < records.size();) {
        if (!sameName(records[i].kind, "SECTION")) {
            ++i;
            continue;
        }
        const std::string section = upperName(name(records[i], 2));
        ++i;
        if (section == "HEADER") {
            // i has already moved on, so the SECTION record is the one before it.
            readHeader(builder, records[i - 1]);
        } else if (section == "TABLES") {
            for (; i < records.size() && !sameName(records[i].kind, "ENDSEC"); ++i) {
                if (sameName(records[i].kind, "LTYPE")) {
                    readLineType(builder, records[i]);
                } else if (sameName(records[i].kind, "LAYER")) {
                    readLayer(builder, records[i]);
                }
            }
        } else if (section == "BLOCKS") {
            // Each turn starts at a BLOCK; a different record ends the loop, and the rest of the
            // section is passed over below.
            while (i < records.size() && sameName(records[i].kind, "BLOCK")) {
                const Record& head = records[i];
                Block block;
                block.base = point(head, 10);
                i = collectEntities(records, i + 1, "ENDBLK", block.entities);
                if (i < records.size() && sameName(records[i].kind, "ENDBLK")) {
                    ++i;
                }
                const std::string blockName = upperName(name(head, 2));
                if (!blockName.empty()) {
                    // The first block of a name is kept; one without a name could not be inserted
                    // and is dropped.
                    builder.blocks.emplace(blockName, std::move(block));
                }
            }
        } else if (section == "ENTITIES") {
            i = collectEntities(records, i, "ENDSEC", entities);
        }
        // Skips what the branches above left, and whole sections that are not used. Stopping at
        // SECTION too saves the next one when an ENDSEC was left out.
        while (i < records.size() && !sameName(records[i].kind, "ENDSEC") &&
               !sameName(records[i].kind, "SECTION")) {
            ++i;
        }
    }
    // The header's variables are groups of the SECTION record itself.
    drawing.entityCount = static_cast<std::int64_t>(entities.size());
    const Placement top;
    for (const Entity& entity : entities) {
        if (drawing.cut) {
            break;
        }
        drawEntity(builder, entity, top);
    }
    return drawing;
}

} // namespace zentrav
