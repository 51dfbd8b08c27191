/*
 * Turns TARN entity records into the groups of DXF lines, points, circles, arcs, texts, solids,
 * polylines and inserts. SOLID and INSERT go out group by group; the other writers reserve room in
 * the target's buffer, pass a moving pointer through the put functions and commit where it ends.
 * No writer here takes points through a view: the caller has already put them into world or plane
 * coordinates, and TEXT, SOLID and INSERT add the extrusion when the view has an entity coordinate
 * system. A polyline needs its calls in order: header, vertices, last vertex.
 */
#include "dxf_writer/dxf_entities.h"

#include "common/geometry.h"
#include "dxf_writer/dxf_groups.h"
#include "dxf_writer/translation.h"
#include "dxf_writer/views.h"

#include <array>
#include <cmath>

namespace zentrav {

namespace {

// Nine significant digits: 90 degrees comes out about 1.8e-9 radians short of a quarter turn. It
// serves only the line offsets in writeDxfText; the angle in group 50 stays in degrees.
constexpr long double DEGREES_TO_RADIANS = 0.0174532925L;
constexpr long double TEXT_LINE_SPACING = 1.6L; // text heights from one line to the next
// The text width factor of DXF is the TARN aspect over this value. It is
// taken at the precision of a stored aspect, so that an aspect of 0.93 gives
// the factor 1 exactly and no group 41.
const long double ASPECT_OF_UNIT_WIDTH = static_cast<long double>(Float48(0.93L));

constexpr int CLOSED_POLYLINE = -2; // lineType of a closed polyline

// Header and vertex flags of a polyline both hang on this test, so they agree on whether the
// polyline is a 3D one.
bool isRelease10(const TarnToDxfTranslation& translation) {
    return translation.options.dxfVersion == 'D';
}

void writeLayer(TextWriter& file, const TarnEntity& entity) {
    writeTextGroup(file, 8, entity.layerName);
}

void writeLineType(TextWriter& file, const TarnEntity& entity) {
    writeTextGroup(file, 6, entity.lineTypeName);
}

void writeColour(TextWriter& file, const TarnEntity& entity) {
    writeIntGroup(file, 62, entity.colour);
}

// k numbers the point in the DXF entity and counts from 0, while slot picks the entity's stored
// point and counts from 1.
void writePoint(const TarnToDxfTranslation& translation,
                TextWriter& file,
                int k,
                const TarnEntity& entity,
                int slot) {
    writePointGroups(translation, file, k, value(entity.x[slot]), value(entity.y[slot]),
                     value(entity.z[slot]));
}

// Pascal-string replacement of one character: the insertion is cut at the
// text's limit before the replaced bytes are removed.
void replaceAt(std::string& text,
               std::size_t position,
               std::string_view code,
               std::size_t removed) {
    text.insert(position, code);
    if (text.size() > MAX_TEXT) {
        text.resize(MAX_TEXT);
    }
    // The sign now stands right behind the inserted code, unless the cut has already dropped it.
    // With a limit of 79, a full text with a degree sign at position 10 grows to 84, is cut to 79
    // and ends at 78, losing its last five characters. With the sign at position 76 only "%%1" of
    // the code fits, start is 81, and nothing is left to erase.
    const std::size_t start = position + code.size();
    if (start < text.size()) {
        text.erase(start, removed);
    }
}

// The signs convertSpecialCharacters replaces, with their codes and the
// bytes each removes.
struct SpecialSign {
    char sign;
    std::string_view code;
    // Counted from the sign itself, so 2 takes the sign and the byte after it; at the end of the
    // text, erase takes just what is there.
    std::size_t removed;
};
constexpr std::array<SpecialSign, 3> SPECIAL_SIGNS{{
    {'\xF8', "%%127", 1}, // degree sign
    {'\xF1', "%%128", 1}, // plus-minus sign
    {'\xAE', "%%129", 2}, // diameter sign, the pair 0xAE 0xAF
}};

// Whether the first 79 characters hold a sign convertSpecialCharacters
// replaces.
bool hasSpecialCharacter(std::string_view text) {
    for (const char character : text.substr(0, MAX_TEXT)) {
        for (const SpecialSign& special : SPECIAL_SIGNS) {
            if (character == special.sign) {
                return true;
            }
        }
    }
    return false;
}

// Searching again from the front ends because no code contains a sign, and each replacement either
// erases the sign found or has it cut off at the limit.
void replaceEvery(std::string& text, char sign, std::string_view code, std::size_t removed) {
    std::size_t position = text.find(sign);
    while (position != std::string::npos) {
        replaceAt(text, position, code, removed);
        position = text.find(sign);
    }
}

// The groups every entity writer below starts with, made in place.
char* putLayer(char* out, const TarnEntity& entity) {
    return putTextGroup(out, 8, entity.layerName);
}

char* putLineType(char* out, const TarnEntity& entity) {
    return putTextGroup(out, 6, entity.lineTypeName);
}

char* putColour(char* out, const TarnEntity& entity) {
    return putIntGroup(out, 62, entity.colour);
}

char* putPoint(
    const TarnToDxfTranslation& translation, char* out, int k, const TarnEntity& entity, int slot) {
    return putPointGroups(translation, out, k, value(entity.x[slot]), value(entity.y[slot]),
                          value(entity.z[slot]));
}

// Each writer below makes its entity's groups in place at the end of the
// target's buffer under one reserve of room for its most groups.
constexpr std::size_t LINE_ROOM = 11 * GROUP_ROOM; // 0 8 6 38|62 and two points of 3
constexpr std::size_t POINT_ROOM = 7 * GROUP_ROOM; // 0 8 38 62 10 20 30
constexpr std::size_t ARC_ROOM = 11 * GROUP_ROOM;  // 0 8 6 38 62 10 20 30 40 50 51
// One TEXT line: 0 8 6 62 38 10 20 30 40 50 41 1 210 220 230.
constexpr std::size_t TEXT_ROOM = 15 * GROUP_ROOM;
constexpr std::size_t POLYLINE_ROOM = 7 * GROUP_ROOM; // 0 8 70 6 38 62 66
constexpr std::size_t VERTEX_ROOM = 6 * GROUP_ROOM;   // 0 8 70 10 20 30

} // namespace

void writeDxfLine(TarnToDxfTranslation& translation,
                  TextWriter& file,
                  const TarnEntity& entity,
                  int lineKind) {
    const bool is3dLine = translation.options.dxfVersion == 'C' && lineKind == LINE_KIND_3D &&
                          value(entity.z[1]) != value(entity.z[2]);
    // The put functions get only a pointer and cannot see where the room ends, so a group added to
    // a writer needs its room constant raised as well. The longest case here is the plain LINE: 0,
    // 8, 6, 38, 62 and two points of three groups make 11.
    char* out = file.reserve(LINE_ROOM);
    out = putTextGroup(out, 0, is3dLine ? "3DLINE" : "LINE");
    out = putLayer(out, entity);
    out = putLineType(out, entity);
    // A 3DLINE gives each end its own z, so it has no elevation; a plain LINE takes its elevation
    // from point 1 alone.
    if (!is3dLine) {
        out = putElevation(translation, out, value(entity.z[1]));
    }
    out = putColour(out, entity);
    if (is3dLine) {
        out = putPointGroups3d(out, 0, value(entity.x[1]), value(entity.y[1]), value(entity.z[1]));
        out = putPointGroups3d(out, 1, value(entity.x[2]), value(entity.y[2]), value(entity.z[2]));
    } else {
        out = putPoint(translation, out, 0, entity, 1);
        out = putPoint(translation, out, 1, entity, 2);
    }
    file.commit(out);
}

void writeDxfPoint(TarnToDxfTranslation& translation, TextWriter& file, const TarnEntity& entity) {
    char* out = file.reserve(POINT_ROOM);
    out = putTextGroup(out, 0, "POINT");
    out = putLayer(out, entity);
    out = putElevation(translation, out, value(entity.z[1]));
    out = putColour(out, entity);
    out = putPoint(translation, out, 0, entity, 1);
    file.commit(out);
}

// Writes no extrusion itself: translateArc adds those groups directly after this call, so nothing
// else may go to the file in between.
void writeDxfCircleOrArc(TarnToDxfTranslation& translation, TextWriter& file, const TarnEntity& entity) {
    char* out = file.reserve(ARC_ROOM);
    out = putTextGroup(out, 0, entity.code == CODE_CIRCLE ? "CIRCLE" : "ARC");
    out = putLayer(out, entity);
    out = putLineType(out, entity);
    out = putElevation(translation, out, value(entity.z[1]));
    out = putColour(out, entity);
    out = putPoint(translation, out, 0, entity, 1);
    out = putRealGroup(out, 40, value(entity.x[2]));
    // Circles have code 3 and arcs code 4, so only an arc gets its start and end angles. They are
    // written as stored; translateArc has turned and normalised them where the view needs it.
    if (entity.code > CODE_CIRCLE) {
        out = putRealGroup(out, 50, value(entity.y[2]));
        out = putRealGroup(out, 51, value(entity.z[2]));
    }
    file.commit(out);
}

void writeDxfText(TarnToDxfTranslation& translation, TextWriter& file, const TarnEntity& entity) {
    // count is the index of the last line, not the number of lines: 0 writes one TEXT, 2 writes
    // three, and a negative count writes none.
    if (entity.count < 0) {
        return;
    }
    const int lastLine = std::min<int>(entity.count, TEXT_LINES - 1);
    const long double widthFactor = value(entity.w[1]) / ASPECT_OF_UNIT_WIDTH;
    const long double angle = value(entity.w[2]);
    const long double radians = angle * DEGREES_TO_RADIANS;
    // In a text entity z[1] holds the height and z[2] the depth, unlike the other entities here,
    // whose z[1] is a coordinate.
    const long double height = value(entity.z[1]);
    const long double depth = value(entity.z[2]);
    const bool inEntityCoordinates = classifyViewForEcs(translation, entity.viewIndex);
    const Turn turn = translation.turns.of(radians);
    std::string line;
    for (int i = 0; i <= lastLine; ++i) {
        char* out = file.reserve(TEXT_ROOM);
        out = putTextGroup(out, 0, "TEXT");
        out = putLayer(out, entity);
        out = putLineType(out, entity);
        out = putColour(out, entity);
        out = putElevation(translation, out, depth);
        const long double offset = static_cast<long double>(i) * TEXT_LINE_SPACING * height;
        const long double x = value(entity.x[1]) + offset * turn.sine;
        const long double y = value(entity.y[1]) - offset * turn.cosine;
        out = putPointGroups(translation, out, 0, x, y, depth);
        out = putRealGroup(out, 40, height);
        if (!isNearZero(angle)) {
            out = putRealGroup(out, 50, angle);
        }
        if (widthFactor != 1.0L) {
            out = putRealGroup(out, 41, widthFactor);
        }
        // A line without a sign to replace is written as it stands (the
        // group keeps its first 79 characters, as the conversion would).
        const std::string& text = entity.text[static_cast<std::size_t>(i)];
        if (hasSpecialCharacter(text)) {
            line = text;
            convertSpecialCharacters(line);
            out = putLongTextGroup(out, 1, line);
        } else {
            out = putLongTextGroup(out, 1, text);
        }
        // Each line is a TEXT entity of its own, so each repeats the extrusion.
        if (inEntityCoordinates) {
            out = putExtrusion(translation, out, entity.viewIndex);
        }
        file.commit(out);
    }
}

void writeDxfSolid(TarnToDxfTranslation& translation, TextWriter& file, const TarnEntity& entity) {
    writeTextGroup(file, 0, "SOLID");
    writeLayer(file, entity);
    writeLineType(file, entity);
    writeColour(file, entity);
    writeElevation(translation, file, value(entity.z[1]));
    // All four corners are written, so a triangle must have its third point copied to slot 4, as
    // drawArrowheads does with the tip.
    for (int i = 1; i <= 4; ++i) {
        writePoint(translation, file, i - 1, entity, i);
    }
    // drawArrowheads asks the same question of the dimension's view to decide whether corners stay
    // in plane coordinates, so the extrusion goes with plane corners and not with world ones.
    if (classifyViewForEcs(translation, entity.viewIndex)) {
        writeExtrusion(translation, file, entity.viewIndex);
    }
}

void writeDxfPolylineHeader(TarnToDxfTranslation& translation,
                            TextWriter& file,
                            const TarnEntity& entity) {
    char* out = file.reserve(POLYLINE_ROOM);
    out = putTextGroup(out, 0, "POLYLINE");
    out = putLayer(out, entity);
    const bool closed = entity.lineType == CLOSED_POLYLINE;
    if (isRelease10(translation)) {
        // Every polyline of a Release 10 file is a 3D polyline (8), closed (1) or not.
        out = putIntGroup(out, 70, closed ? 9 : 8);
    } else if (closed) {
        out = putIntGroup(out, 70, 1);
    }
    out = putLineType(out, entity);
    out = putElevation(translation, out, value(entity.z[1]));
    out = putColour(out, entity);
    // Announces that VERTEX entities follow; the run must be closed by the SEQEND of
    // writeDxfLastVertex.
    out = putIntGroup(out, 66, 1);
    file.commit(out);
}

void writeDxfVertex(TarnToDxfTranslation& translation,
                    TextWriter& file,
                    const TarnEntity& entity,
                    int slot) {
    char* out = file.reserve(VERTEX_ROOM);
    out = putTextGroup(out, 0, "VERTEX");
    out = putLayer(out, entity);
    if (isRelease10(translation)) {
        out = putIntGroup(out, 70, 32); // a vertex of a 3D polyline
    }
    out = putPoint(translation, out, 0, entity, slot);
    file.commit(out);
}

// Writes the point in slot 2, the end of the final chord, and closes the polyline. dissectArc
// calls writeDxfVertex once per chord and this once, so an arc of 11 chords gets 12 vertices.
void writeDxfLastVertex(TarnToDxfTranslation& translation, TextWriter& file, const TarnEntity& entity) {
    writeDxfVertex(translation, file, entity, 2);
    char* out = file.reserve(2 * GROUP_ROOM);
    out = putTextGroup(out, 0, "SEQEND");
    out = putLayer(out, entity);
    file.commit(out);
}

void writeDxfInsert(TarnToDxfTranslation& translation,
                    const TarnEntity& entity,
                    std::string_view blockName) {
    TextWriter& file = translation.shell.targetText;
    writeTextGroup(file, 0, "INSERT");
    writeLayer(file, entity);
    writeColour(file, entity);
    writeTextGroup(file, 2, blockName);
    // Inserting at the origin leaves the block's geometry at the coordinates it was drawn with.
    writePointGroups(translation, file, 0, 0.0L, 0.0L, 0.0L);
    if (classifyViewForEcs(translation, entity.viewIndex)) {
        writeExtrusion(translation, file, entity.viewIndex);
    }
}

void convertSpecialCharacters(std::string& text) {
    // Cutting first means a sign beyond the limit is never converted, which matches the range
    // hasSpecialCharacter looks at. A short text may still grow: "90" with a degree sign goes from
    // 3 to 7 characters.
    if (text.size() > MAX_TEXT) {
        text.resize(MAX_TEXT);
    }
    for (const SpecialSign& special : SPECIAL_SIGNS) {
        replaceEvery(text, special.sign, special.code, special.removed);
    }
}

// Copies the coordinates only. dissectArc uses it to make the end of one chord the start of the
// next, which leaves slot 2 intact for the last vertex.
void copyEntityPoint(TarnEntity& entity, int dst, int src) {
    entity.x[dst] = entity.x[src];
    entity.y[dst] = entity.y[src];
    entity.z[dst] = entity.z[src];
}

} // namespace zentrav
