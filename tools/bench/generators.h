#pragma once
// The drawings the benchmarks translate, generated the same on every run:
// a TARN drawing of a given number of statements (a repeating mix of lines,
// circles, arcs, texts and points with the settings between them, polylines
// of an array, and now and then a spline through nodes and a hatch), and a
// DXF drawing of a given number of entities (lines, circles, arcs, texts,
// points, 2D polylines whose vertices carry bulges, and inserts of a small
// block, on a few layers, from a fixed seed). Both end every line with
// CR LF, as a DOS program writes them.

#include <filesystem>

namespace zentrav::bench {

// Writes the TARN drawing of statements statements to path; false when the
// file cannot be written.
bool writeTarnDrawing(const std::filesystem::path& path, long statements);

// Writes the DXF drawing of about entities entities to path, counted as the
// translator counts them (a polyline's header, each vertex and its SEQEND
// are entities; an INSERT is one); false when the file cannot be written.
bool writeDxfDrawing(const std::filesystem::path& path, long entities);

} // namespace zentrav::bench
