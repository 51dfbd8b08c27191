#pragma once
// What the DXF releases after Release 11 added that the translation reads
// past without a word: the group codes of handles, owners, subclass markers,
// application groups, 32- and 64-bit integers, booleans, lineweights, plot
// styles, true colours, comments and extended data; the sections CLASSES,
// OBJECTS, THUMBNAILIMAGE and ACDSDATA, which hold no drawing entity; and
// the names of the later entity kinds the translation leaves out (each is
// still reported as an invalid entity and counted as dropped).

#include <string_view>

namespace zentrav {

// True for a group code that carries nothing a Release 9-11 drawing could
// hold in its place: 5 and 105 (handles), 90-99, 100-209, 240-481 (subclass
// markers, application groups, owners, handles, newer integers, reals,
// booleans, names and colours), 999 (comments) and 1000-1071 (extended
// data). The extrusion codes 210-239 are not among them.
bool isLaterReleaseCode(int code);

// True for the name (as readName gives it, at most 12 characters) of a
// section that holds no drawing entity and is passed over whole.
bool isSkippedSectionName(std::string_view section);

// True for the name (as readLongName gives it) of a later entity kind that
// the translation leaves out: proxy entities, solids and surfaces, regions,
// bodies, images and underlays, wipeouts, multilines, construction lines,
// tables, meshes, multileaders, viewports, ... Their names would otherwise
// be taken by their letters for kinds they are not (VIEWPORT for a vertex,
// IMAGE for an insert, ARC_DIMENSION for an arc).
bool isLeftOutEntityName(std::string_view name);

} // namespace zentrav
