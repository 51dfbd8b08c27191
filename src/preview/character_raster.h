#pragma once
// A preview drawing as a grid of character cells for a text screen: each
// cell holds a small raster of dots (two across and four down, the dots of
// a braille character; or one, the cell itself), set where a primitive
// passes, and the colour number of the last primitive that set one. The
// drawing is fitted to the grid with its aspect kept, given how tall a dot
// is against its width.

#include "preview/preview_drawing.h"

#include <cstdint>
#include <vector>

namespace zentrav {

struct CharacterCell {
    // Bit (row * across + column) of the cell's dots, counted from the top
    // left along the rows.
    std::uint8_t dots = 0;
    int colour = 0; // 1..255 of the last primitive drawn here; 0 none
};

struct CharacterRaster {
    int columns = 0;
    int rows = 0;
    int across = 1; // dots across a cell: 1 or 2
    int down = 1;   // dots down a cell: 1 to 4
    std::vector<CharacterCell> cells{}; // row by row
    // The cells the drawing's extents cover (from 0; right and bottom
    // included); right below left when the drawing is empty.
    int extentLeft = 0;
    int extentTop = 0;
    int extentRight = -1;
    int extentBottom = -1;

    const CharacterCell& at(int column, int row) const {
        return cells[static_cast<std::size_t>(row * columns + column)];
    }
};

// Draws drawing into columns x rows cells of across x down dots; a dot is
// dotAspect times as tall as it is wide (a text cell is about twice as tall
// as wide: 2 for one dot a cell, 1 for braille's 2 x 4). Texts are drawn
// as their baselines, points as one dot. At most 4096 cells each way.
CharacterRaster rasteriseDrawing(const PreviewDrawing& drawing,
                                 int columns,
                                 int rows,
                                 int across,
                                 int down,
                                 double dotAspect);

// The braille character of a cell of 2 x 4 dots: U+2800 plus its dot bits
// in braille order (dots 1-2-3 down the left, 4-5-6 down the right, 7 and 8
// below them).
char32_t brailleCharacter(std::uint8_t dots);

} // namespace zentrav
