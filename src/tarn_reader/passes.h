#pragma once
// The two passes over a TARN drawing. The first reads every statement to
// learn what the DXF file's HEADER, TABLES and BLOCKS need (extents, views,
// layers, block definitions); the second writes the DXF file, rereading the
// drawing once, or twice when text is to lie above or below the graphics.
// Every statement is read in every pass and run, written or not, so that
// settings, views and arrays stay in step.

#include "tarn_records/tarn_entity.h"

namespace zentrav {

struct TarnToDxfTranslation;

// Pass modes, as the statement readers and DXF writers take them.
constexpr int PASS_FIRST = 0;    // extents and block definitions only
constexpr int PASS_ALL = 1;      // second pass: every entity
constexpr int PASS_TEXT = 2;     // second pass: text-like entities only (TEXT, GENDIM, LABEL)
constexpr int PASS_GRAPHICS = 3; // second pass: every other entity

// Reads the source from its current position (its start) to its end,
// growing the extents, defining views, writing the array files and the
// layer entries; writes nothing to the target. entityCount stays negative.
void runFirstPass(TarnToDxfTranslation& translation);

// Grows the extents by the lines of a text: its insertion point in world
// coordinates, and for each line the end of its base line, its far corner
// and the top of its start, each line measured from the insertion point.
// A line is taken as 0.65 heights per character wide.
void measureTextExtents(TarnToDxfTranslation& translation, const TarnEntity& entity);

// The view handling of a text before it is written: in a view that no
// entity coordinate system carries, the insertion point goes to world
// coordinates and the angle to its world direction; in a turned one, the
// point and the angle are turned by the view's angle; otherwise nothing
// changes.
void placeTextForOutput(TarnToDxfTranslation& translation, TarnEntity& text);

// The whole DXF file after the first pass: HEADER, TABLES and BLOCKS, the
// ENTITIES section by one or two runs of the second pass (by the text and
// graphics blend: as written, text last, or text first), and EOF. The
// source is at its start; the runs rewind it between them.
void writeDxfBody(TarnToDxfTranslation& translation);

// One run over the source in mode (PASS_ALL, PASS_TEXT or PASS_GRAPHICS),
// writing the entities of that mode into the ENTITIES section.
void runSecondPass(TarnToDxfTranslation& translation, int mode);

} // namespace zentrav
