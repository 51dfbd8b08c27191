#include "dxf_writer/polygons.h"

#include "common/geometry.h"
#include "dxf_writer/dxf_entities.h"
#include "dxf_writer/dxf_groups.h"
#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/translation.h"
#include "dxf_writer/views.h"
#include "shell/messages.h"

#include <cmath>
#include <string>
#include <string_view>

namespace zentrav {

namespace {

constexpr int FIRST_PASS = 0;                // the mode of the first pass; any other writes
constexpr int FACE_CORNERS = 4;              // a 3DFACE or SOLID has four corners
constexpr std::int16_t SOLID_FILL = 2;       // n[2] of a polygon filled as a SOLID in versions A, B
constexpr std::int16_t CLOSED_POLYLINE = -2; // lineType of a closed polyline

// The kind word of message 2 for a point-list statement; empty for any
// other statement code.
std::string_view polygonKind(StatementCode code) {
    switch (code) {
    case CODE_POLYGON:
        return "polygon";
    case CODE_POLYLINE:
        return "polyline";
    case CODE_VPOLYGON:
        return "vpolygon";
    default:
        return {};
    }
}

void copyPoint(TarnEntity& target, int dst, const TarnEntity& source, int src) {
    target.x[dst] = source.x[src];
    target.y[dst] = source.y[src];
    target.z[dst] = source.z[src];
}

// Slots 1 to last of the entity, from its view's plane into world
// coordinates.
void slotsToWorld(const TarnToDxfTranslation& translation, TarnEntity& entity, int last) {
    for (int k = 1; k <= last; ++k) {
        std::int16_t viewIndex = entity.viewIndex;
        viewToWorld(translation, entity.x[k], entity.y[k], entity.z[k], viewIndex);
    }
}

// Slots 1 to last turned about the z axis by the view's in-plane angle, when
// the view is an entity coordinate system only after that turn.
void turnIntoEcs(const TarnToDxfTranslation& translation, TarnEntity& entity, int last) {
    const ViewEntry& view = translation.viewTable[static_cast<std::size_t>(entity.viewIndex)];
    if (view.ecsStatus != ECS_ROTATED) {
        return;
    }
    for (int k = 1; k <= last; ++k) {
        rotateAboutZ(entity.x[k], entity.y[k], entity.z[k], value(view.ecsAngle));
    }
}

// A leader's slots 1 to last (its points and barbs) as the writers take
// them: entity turns into world coordinates, view keeps the slots in the
// plane of the statement's view, turned into the entity coordinate system
// when the view is one (inEcs).
struct LeaderPlanes {
    TarnEntity view;
    bool inEcs = false;
};

LeaderPlanes leaderPlanes(TarnToDxfTranslation& translation, TarnEntity& entity, int last) {
    LeaderPlanes planes{.view = entity};
    slotsToWorld(translation, entity, last);
    planes.inEcs = classifyViewForEcs(translation, entity.viewIndex);
    if (planes.inEcs) {
        turnIntoEcs(translation, planes.view, last);
    }
    return planes;
}

// The two barbs of the arrowhead whose tip is slot tip and whose shaft comes
// from slot from: each of length w[2], turned by ARROW_BARB_DEGREES to
// either side of the shaft (first barb counter-clockwise), in the tip's
// plane.
void placeBarbs(TarnEntity& entity, int from, int tip, int firstBarb, int secondBarb) {
    Float48 shaft;
    angleOfVector(entity.x[from], entity.y[from], entity.x[tip], entity.y[tip], shaft);
    const long double length = entity.w[2];
    const long double first = (value(shaft) + ARROW_BARB_DEGREES) * RADIANS_PER_DEGREE;
    const long double second = (value(shaft) - ARROW_BARB_DEGREES) * RADIANS_PER_DEGREE;
    entity.x[firstBarb] = value(entity.x[tip]) + length * std::cos(first);
    entity.y[firstBarb] = value(entity.y[tip]) + length * std::sin(first);
    entity.z[firstBarb] = entity.z[tip];
    entity.x[secondBarb] = value(entity.x[tip]) + length * std::cos(second);
    entity.y[secondBarb] = value(entity.y[tip]) + length * std::sin(second);
    entity.z[secondBarb] = entity.z[tip];
}

// The filled arrowhead as a SOLID: tip, first barb, second barb and the
// second barb again.
void writeArrowhead(TarnToDxfTranslation& translation,
                    TextWriter& file,
                    const TarnEntity& source,
                    int tip,
                    int firstBarb,
                    int secondBarb) {
    TarnEntity solid = source;
    copyPoint(solid, 1, source, tip);
    copyPoint(solid, 2, source, firstBarb);
    copyPoint(solid, 3, source, secondBarb);
    copyPoint(solid, 4, source, secondBarb);
    writeDxfSolid(translation, file, solid);
}

// A LINE (kind 3) from slot from to slot to.
void writeSegment(TarnToDxfTranslation& translation,
                  TextWriter& file,
                  const TarnEntity& source,
                  int from,
                  int to) {
    TarnEntity line = source;
    copyPoint(line, 1, source, from);
    copyPoint(line, 2, source, to);
    writeDxfLine(translation, file, line, LINE_KIND_3D);
}

void writeBlockEnd(TextWriter& file, const TarnEntity& entity) {
    writeTextGroup(file, 0, "ENDBLK");
    writeTextGroup(file, 8, entity.layerName);
}

// The face form: the points read become the corners; corners beyond them
// repeat the last point read (a triangle's fourth corner is its third), and
// a SOLID of four takes its corners crosswise.
void writeFace(TarnToDxfTranslation& translation, ArrayFile& file, TarnEntity& entity) {
    int corners = 0;
    while (corners < entity.n[1] && corners < FACE_CORNERS &&
           readArrayPoint(translation, file, entity, corners + 1)) {
        ++corners;
    }
    if (corners == 0) {
        return;
    }
    for (int k = corners + 1; k <= FACE_CORNERS; ++k) {
        copyEntityPoint(entity, k, corners);
    }
    const char version = translation.options.dxfVersion;
    const bool face3d = version == 'C' || version == 'D';
    if (!face3d && corners == FACE_CORNERS) {
        TarnEntity third = entity;
        copyPoint(entity, 3, third, 4);
        copyPoint(entity, 4, third, 3);
    }

    TextWriter& target = translation.shell.targetText;
    writeTextGroup(target, 0, face3d ? "3DFACE" : "SOLID");
    writeTextGroup(target, 8, entity.layerName);
    writeTextGroup(target, 6, entity.lineTypeName);
    writeIntGroup(target, 62, entity.colour);
    if (!face3d) {
        writeElevation(translation, target, value(entity.z[2]));
    }
    for (int k = 1; k <= FACE_CORNERS; ++k) {
        const long double x = entity.x[k];
        const long double y = entity.y[k];
        const long double z = entity.z[k];
        if (face3d) {
            writePointGroups3d(target, k - 1, x, y, z);
        } else {
            writePointGroups(translation, target, k - 1, x, y, z);
        }
    }
}

// The chain form: a POLYLINE through the points (closed for POLYGON and
// VPOLYGON) or LINEs from each point back to the one before, with a closing
// LINE from the last to the first for POLYGON and VPOLYGON. Each vertex is
// written when the point after it has been read, so a file that ends early
// still gives its last point as the last vertex with the SEQEND.
void writeChain(TarnToDxfTranslation& translation, ArrayFile& file, TarnEntity& entity) {
    TextWriter& target = translation.shell.targetText;
    const bool polyline = translation.options.usePolylines;
    const bool closed = entity.code != CODE_POLYLINE;
    int points = 0;
    while (points < entity.n[1] && readArrayPoint(translation, file, entity, 1)) {
        ++points;
        if (points == 1) {
            copyEntityPoint(entity, 3, 1); // the first point, for the closing line
            if (polyline) {
                if (closed) {
                    entity.lineType = CLOSED_POLYLINE;
                }
                writeDxfPolylineHeader(translation, target, entity);
            }
        } else if (polyline) {
            writeDxfVertex(translation, target, entity, 2); // the point before this one
        } else {
            writeDxfLine(translation, target, entity, LINE_KIND_3D);
        }
        copyEntityPoint(entity, 2, 1);
    }
    if (points == 0) {
        return;
    }
    if (polyline) {
        writeDxfLastVertex(translation, target, entity);
    } else if (closed) {
        copyEntityPoint(entity, 2, 3);
        writeDxfLine(translation, target, entity, LINE_KIND_3D);
    }
}

} // namespace

bool readArrayPoint(TarnToDxfTranslation& translation, ArrayFile& file, TarnEntity& entity, int k) {
    Float48 x;
    Float48 y;
    Float48 z;
    if (!readArrayRecord(file, x) || !readArrayRecord(file, y)) {
        return false;
    }
    if (entity.code == CODE_VPOLYGON) {
        z = entity.w[1];
        std::int16_t viewIndex = entity.viewIndex;
        viewToWorld(translation, x, y, z, viewIndex);
    } else if (!readArrayRecord(file, z)) {
        return false;
    }
    entity.x[k] = x;
    entity.y[k] = y;
    entity.z[k] = z;
    return true;
}

void translatePolygon(TarnToDxfTranslation& translation, TarnEntity& entity, int mode) {
    const std::string_view kind = polygonKind(entity.code);
    if (kind.empty()) {
        return;
    }
    ShellState& shell = translation.shell;
    ArrayFile file;
    if (!openArrayFile(shell.files, translation.workDirectory, entity.arrayName, file)) {
        reportMessage(shell, 2, entity.arrayName, kind);
        return;
    }
    if (mode == FIRST_PASS) {
        int points = 0;
        while (points < entity.n[1] && readArrayPoint(translation, file, entity, 1)) {
            ++points;
            extendExtents(translation, entity.x[1], entity.y[1]);
        }
    } else {
        const char version = translation.options.dxfVersion;
        const bool faceForm = entity.n[1] < 5 && entity.code != CODE_POLYLINE &&
                              (version == 'C' || version == 'D' || entity.n[2] == SOLID_FILL);
        if (faceForm) {
            writeFace(translation, file, entity);
        } else {
            writeChain(translation, file, entity);
        }
    }
    closeArrayFile(file);
    deleteArrayFile(shell.files, translation.workDirectory, entity.arrayName);
}

void translateLeader(TarnToDxfTranslation& translation, TarnEntity entity, int mode) {
    constexpr int START = 1;
    constexpr int TIP = 2;
    constexpr int FIRST_BARB = 3;
    constexpr int SECOND_BARB = 4;
    placeBarbs(entity, START, TIP, FIRST_BARB, SECOND_BARB);

    auto [view, inEcs] = leaderPlanes(translation, entity, SECOND_BARB);
    const std::string blockName = "LEADER" + std::to_string(translation.writer.blockCounter);

    if (mode == FIRST_PASS) {
        for (int k = START; k <= SECOND_BARB; ++k) {
            extendExtents(translation, entity.x[k], entity.y[k]);
        }
        if (!translation.dimBlocksOpen) {
            return;
        }
        TextWriter& file = translation.dimBlocksFile;
        writeTextGroup(file, 0, "BLOCK");
        writeTextGroup(file, 8, entity.layerName);
        writeTextGroup(file, 2, blockName);
        writeIntGroup(file, 70, 0);
        writeRealGroup(file, 10, 0.0L);
        writeRealGroup(file, 20, 0.0L);
        if (translation.options.outputDims == 3) {
            writeRealGroup(file, 30, 0.0L);
        }
        TarnEntity& block = inEcs ? view : entity;
        writeDxfLine(translation, file, block, LINE_KIND_3D);
        block.viewIndex = 0; // the INSERT carries the extrusion, not the arrowhead
        writeArrowhead(translation, file, block, TIP, FIRST_BARB, SECOND_BARB);
        writeBlockEnd(file, block);
        return;
    }
    if (translation.dimBlocksOpen) {
        writeDxfInsert(translation, entity, blockName);
        return;
    }
    TextWriter& target = translation.shell.targetText;
    writeDxfLine(translation, target, entity, LINE_KIND_PLANE);
    writeArrowhead(translation, target, inEcs ? view : entity, TIP, FIRST_BARB, SECOND_BARB);
}

void writeLabelArrow(TarnToDxfTranslation& translation, TarnEntity entity, int mode) {
    constexpr int START = 1;
    constexpr int BEND = 2;
    constexpr int TIP = 3;
    constexpr int FIRST_BARB = 4;
    constexpr int SECOND_BARB = 5;
    placeBarbs(entity, BEND, TIP, FIRST_BARB, SECOND_BARB);

    auto [view, inEcs] = leaderPlanes(translation, entity, SECOND_BARB);

    if (mode == FIRST_PASS) {
        for (int k = START; k <= SECOND_BARB; ++k) {
            extendExtents(translation, entity.x[k], entity.y[k]);
        }
        if (!translation.dimBlocksOpen) {
            return;
        }
        // The LABEL block, begun by the label's reader with its text, is
        // still open: the leader and the arrowhead end it.
        TextWriter& file = translation.dimBlocksFile;
        TarnEntity& block = inEcs ? view : entity;
        if (inEcs) {
            block.viewIndex = 0; // the INSERT carries the extrusion
        }
        writeSegment(translation, file, block, START, BEND);
        writeSegment(translation, file, block, TIP, BEND);
        writeArrowhead(translation, file, block, TIP, FIRST_BARB, SECOND_BARB);
        writeBlockEnd(file, block);
        return;
    }
    if (translation.dimBlocksOpen) {
        return; // the label's reader writes the INSERT of its block
    }
    TextWriter& target = translation.shell.targetText;
    if (translation.options.usePolylines) {
        writeDxfPolylineHeader(translation, target, entity);
        writeDxfVertex(translation, target, entity);
        TarnEntity chain = entity;
        copyEntityPoint(chain, 1, BEND);
        writeDxfVertex(translation, target, chain);
        copyEntityPoint(chain, 2, TIP);
        writeDxfLastVertex(translation, target, chain);
    } else {
        writeSegment(translation, target, entity, START, BEND);
        writeSegment(translation, target, entity, TIP, BEND);
    }
    writeArrowhead(translation, target, inEcs ? view : entity, TIP, FIRST_BARB, SECOND_BARB);
}

} // namespace zentrav
