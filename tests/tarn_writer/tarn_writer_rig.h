#pragma once
// A DXF-to-TARN translation for the TARN writer tests: the shell on a
// scripted terminal and a file system in memory, a fresh translation, the
// target OUT.TRN created, and DXF entity records built from a few values.
// Expected statements are written as multi-line literals with LF line ends
// and turned into the CR LF the writers produce (crlf).

#include "support/dxf_text.h"
#include "support/shell_fixture.h"
#include "tarn_writer/translation.h"

#include <array>
#include <cstdint>
#include <string>

namespace zentrav {

struct TarnWriterRig {
    ShellFixture fixture;
    DxfToTarnTranslation translation{.shell = fixture.shell};

    TarnWriterRig() { fixture.shell.targetText.open(fixture.files.create("OUT.TRN"), "OUT.TRN"); }

    // Closes the target and returns its bytes.
    std::string output() {
        fixture.shell.targetText.close();
        return fixture.files.fileBytes("OUT.TRN").value_or("<no OUT.TRN>");
    }
};

using Corner = std::array<long double, 3>;

// A record of the kind with slot k set to the k-th corner.
inline DxfEntityRecord entityWithPoints(DxfEntityKind kind,
                                        std::initializer_list<Corner> corners,
                                        std::int16_t colour = 1,
                                        std::int16_t level = 2,
                                        std::int16_t lineType = 1) {
    DxfEntityRecord record;
    record.entityKind = kind;
    record.colour = colour;
    record.level = level;
    record.lineType = lineType;
    int slot = 1;
    for (const Corner& corner : corners) {
        record.pointX[slot] = corner[0];
        record.pointY[slot] = corner[1];
        record.pointZ[slot] = corner[2];
        ++slot;
    }
    return record;
}

// A quarter turn about z, entity to world: x' = y, y' = -x, z' = z.
inline Matrix3 quarterTurn() {
    Matrix3 matrix;
    matrix.m[0][1] = 1.0L;
    matrix.m[1][0] = -1.0L;
    matrix.m[2][2] = 1.0L;
    return matrix;
}

// The VIEW line of quarterTurn() with its number, LF-ended.
inline std::string quarterTurnView(int number) {
    return "VIEW   " + std::to_string(number) +
           ", 0.000000, 1.000000, 0.000000, -1.000000, 0.000000, 0.000000, 0.000000, "
           "0.000000, 1.000000\n";
}

} // namespace zentrav
