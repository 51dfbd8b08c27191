#pragma once
// The options of both translation directions and the options file CTRL.VAR
// that carries a translator's dialog answers from the first drawing of a
// wildcard batch to the later ones: one value per line, CR LF line ends,
// letters as themselves, integers in decimal, switches as "1" or "0". The
// file holds no marker of which translator wrote it; it is deleted at exit.

#include "shell/shell_state.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zentrav {

constexpr std::string_view OPTIONS_FILE_NAME = "CTRL.VAR";

// The options of a TARN-to-DXF translation, at their start values.
struct TarnToDxfOptions {
    char dxfVersion = 'D';          // A "Prior to Version 2.5", B "Version 2.5",
                                    // C "Version 2.6/Release 9", D "Release 10"
    std::int16_t outputDims = 4;    // 2: 2-D; 3: 3-D; 4: 2-D elevated to the start point's height
    bool usePolylines = false;      // polylines rather than lines where curves are dissected
    char arcsToPolylines = 'N';     // 'Y': arcs and circles of view 1 are converted
    bool translateViewText = false; // text-like entities of other views are translated
    bool translateViewDrawing = false; // drawing entities of other views are translated
    char textGraphicsBlend = '?';      // '?' not asked yet; 'A' as written, 'B', 'C'
    std::int16_t splineSegments = 0;   // line segments between spline nodes, 1-5; 0 not asked
};

// The TARN language version a DXF-to-TARN translation writes for.
enum class TarnVersion : char {
    A = 'A', // "Version 5.0x"
    B = 'B', // "Version 5.1x"
    C = 'C', // "Version 6.01"
    D = 'D', // "Version 6.02 and later"
};

// The options of a DXF-to-TARN translation, at their start values.
struct DxfImportOptions {
    TarnVersion tarnVersion = TarnVersion::D;
    bool grouping = false;         // blocks and polylines are written as TARN groups
    bool preserveThickness = true; // entity thickness is kept
    bool remarks = false;          // REM lines mark inserts, blocks and polylines
    std::int16_t textFontCode = 1; // 1: no font chosen yet; a chosen font as a negative code
    bool fillMode = true;          // TRACE and SOLID polygons are filled ($FILLMODE)
};

// defaultPrefix followed by "CTRL.VAR".
std::string optionsFileName(const ShellState& shell);

// With shell.optionsInMemory (a scriptable run) the file is never created,
// read or deleted: writing does nothing, reading finds no file.

// Replace the options file with the options, one per line. A file that
// cannot be created is silently not written; a failed write raises
// FatalIoError.
void writeTarnToDxfOptions(ShellState& shell, const TarnToDxfOptions& options);
void writeDxfImportOptions(ShellState& shell, const DxfImportOptions& options);

// Read the options file into options. Without a file every option stays as
// it is and false is returned. A line whose value is out of its option's
// range, and the lines missing from a file that ends early, leave their
// option as it is; a number line holding no integer raises FatalIoError.
bool readTarnToDxfOptions(ShellState& shell, TarnToDxfOptions& options);
bool readDxfImportOptions(ShellState& shell, DxfImportOptions& options);

// Deletes the options file if it can be opened; silent otherwise.
void deleteOptionsFile(ShellState& shell);

} // namespace zentrav
