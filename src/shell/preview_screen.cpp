/*
 * Shows a finished job's target as a character picture and then puts the earlier screen back.
 * showTargetPreview obtains the target as DXF text, has it parsed into primitives and passes these
 * to drawCharacterPreview, which rasterises them and fills the screen cells, with screenColour
 * choosing each drawn cell's colour. The picture is painted straight into console.screen, so the
 * copy must be taken before drawing and restored after the key press.
 */
#include "shell/preview_screen.h"

#include "preview/aci_colours.h"

#include <array>

namespace zentrav {

namespace {

// Both end rows count, hence the + 1: rows 2 to 25 make 24.
constexpr int RASTER_ROWS = SCREEN_ROWS - PREVIEW_FIRST_ROW + 1;
constexpr std::uint8_t FIELD_COLOUR = 8; // dark grey: the "." of the drawing's extents

// The sixteen text-mode colours as matched against DXF colours: the bright
// ones as the pure colours, so that DXF's 1 to 7 find them on a black
// screen (8 and 9 find the greys).
constexpr std::array<Rgb, 16> TEXT_MODE_COLOURS = {{
    {0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},
    {128, 0, 0},     {128, 0, 128},   {128, 128, 0},   {192, 192, 192},
    {128, 128, 128}, {0, 0, 255},     {0, 255, 0},     {0, 255, 255},
    {255, 0, 0},     {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
}};

std::string readAll(InputStream& stream) {
    std::string text;
    char buffer[65536];
    // A count of 0 ends the loop; shorter reads before that are simply appended.
    for (std::size_t count = stream.read(buffer, sizeof buffer); count > 0;
         count = stream.read(buffer, sizeof buffer)) {
        text.append(buffer, count);
    }
    return text;
}

} // namespace

std::uint8_t screenColour(int dxfColour) {
    // Numbers outside 1 to 255 turn white here, which also keeps the table index below in range.
    if (dxfColour < 1 || dxfColour > 255 || dxfColour == 7) {
        return WHITE;
    }
    const Rgb colour = ACI_COLOURS[static_cast<std::size_t>(dxfColour)];
    std::uint8_t best = WHITE;
    long best2 = -1;
    // Starts at 1 to leave out black, which would be invisible on the black screen. The smallest
    // sum of squared differences wins: for (200, 0, 0), index 4 gives 72 squared, 5184, and index
    // 12 gives 55 squared, 3025, so 12 is chosen.
    for (std::uint8_t index = 1; index < TEXT_MODE_COLOURS.size(); ++index) {
        const Rgb& candidate = TEXT_MODE_COLOURS[index];
        const long red = colour.red - candidate.red;
        const long green = colour.green - candidate.green;
        const long blue = colour.blue - candidate.blue;
        const long distance = red * red + green * green + blue * blue;
        // A negative best2 means nothing has been compared yet. The strict comparison keeps the
        // lower index when two colours are equally near.
        if (best2 < 0 || distance < best2) {
            best2 = distance;
            best = index;
        }
    }
    return best;
}

void drawCharacterPreview(Screen& screen,
                          const PreviewDrawing& drawing,
                          const std::string& title,
                          bool braille) {
    for (ScreenCell& cell : screen.cells) {
        cell = {};
    }
    for (std::size_t k = 0; k < title.size() && k < SCREEN_COLUMNS; ++k) {
        screen.at(static_cast<int>(k) + 1, 1) = {static_cast<std::uint8_t>(title[k]), WHITE};
    }
    // A braille character holds 2 by 4 dots, so 80 by 24 cells give 160 by 96 dots; the "#" form
    // has a single dot per cell.
    const CharacterRaster raster = braille
                                       ? rasteriseDrawing(drawing, SCREEN_COLUMNS, RASTER_ROWS, 2, 4, 1)
                                       : rasteriseDrawing(drawing, SCREEN_COLUMNS, RASTER_ROWS, 1, 1, 2);
    for (int row = 0; row < raster.rows; ++row) {
        for (int column = 0; column < raster.columns; ++column) {
            const CharacterCell& dots = raster.at(column, row);
            // The raster counts from 0 and the screen from 1, with the title row on top: raster
            // cell (0, 0) lands at column 1, row 2.
            ScreenCell& cell = screen.at(column + 1, row + PREVIEW_FIRST_ROW);
            const bool inside = column >= raster.extentLeft && column <= raster.extentRight &&
                                row >= raster.extentTop && row <= raster.extentBottom;
            if (braille) {
                if (dots.dots != 0) {
                    // The cell keeps the braille character's own dot numbering.
                    const auto pattern = static_cast<std::uint8_t>(brailleCharacter(dots.dots) - 0x2800);
                    // The Unicode braille block has 256 patterns from 0x2800 on, so the difference
                    // fits the cell's byte. The true flag tells this cell from one holding an
                    // ordinary character.
                    cell = {pattern, screenColour(dots.colour), true};
                }
            } else if (dots.dots != 0) {
                cell = {'#', screenColour(dots.colour)};
            } else if (inside) {
                cell = {'.', FIELD_COLOUR};
            }
        }
    }
    screen.cursorColumn = 1;
    screen.cursorRow = 1;
}

void showTargetPreview(ShellState& shell, const Translators& translators) {
    Console& console = shell.console;
    const bool tarnTarget = shell.menuChoice == 'B' || shell.menuChoice == 'D';
    std::string dxf;
    if (tarnTarget) {
        // Without this callback dxf stays empty, and the title below reports that there is nothing
        // to show.
        if (translators.tarnFileAsDxf) {
            dxf = translators.tarnFileAsDxf(shell.files.resolve(shell.targetName));
        }
    } else if (std::unique_ptr<InputStream> target = shell.files.openOrdinaryFile(shell.targetName)) {
        dxf = readAll(*target);
    }
    const PreviewDrawing drawing = readPreviewDrawing(dxf);
    std::string title = shell.targetName + ": " + std::to_string(drawing.primitives.size()) +
                        " primitives" + (drawing.cut ? " (cut)" : "") + "   any key returns";
    // Covers a target that could not be opened as well as an empty one. DXF text without any
    // primitives keeps the first title, with a count of 0.
    if (dxf.empty()) {
        title = shell.targetName + ": nothing to show   any key returns";
    }
    // This has to be a copy, not a reference, since the drawing overwrites both the cells and the
    // screen's cursor position.
    const Screen saved = console.screen;
    drawCharacterPreview(console.screen, drawing, title.substr(0, SCREEN_COLUMNS),
                         console.terminal.showsBraille());
    console.terminal.show(console.screen);
    readKeyPress(console);
    console.screen = saved;
    refreshScreen(console);
}

} // namespace zentrav
