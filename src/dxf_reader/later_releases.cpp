#include "dxf_reader/later_releases.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace zentrav {

namespace {

// The 12 characters readName keeps of THUMBNAILIMAGE.
constexpr std::array<std::string_view, 4> SKIPPED_SECTIONS{"CLASSES", "OBJECTS", "THUMBNAILIMA",
                                                           "ACDSDATA"};

constexpr std::array<std::string_view, 44> LEFT_OUT_ENTITIES{
    "3DSOLID",
    "ACAD_PROXY_ENTITY",
    "ACAD_TABLE",
    "ARCALIGNEDTEXT",
    "ARC_DIMENSION",
    "BODY",
    "CAMERA",
    "DGNUNDERLAY",
    "DWFUNDERLAY",
    "EXTRUDEDSURFACE",
    "GEOPOSITIONMARKER",
    "HELIX",
    "IMAGE",
    "LARGE_RADIAL_DIMENSION",
    "LIGHT",
    "LOFTEDSURFACE",
    "MESH",
    "MLEADER",
    "MLINE",
    "MPOLYGON",
    "MULTILEADER",
    "NURBSURFACE",
    "OLE2FRAME",
    "OLEFRAME",
    "PDFUNDERLAY",
    "PLANESURFACE",
    "POINTCLOUD",
    "POINTCLOUDEX",
    "RAY",
    "REGION",
    "REVOLVEDSURFACE",
    "RTEXT",
    "SECTION",
    "SUN",
    "SURFACE",
    "SWEPTSURFACE",
    "TABLE",
    "TOLERANCE",
    "UNDERLAY",
    "VIEWPORT",
    "WIPEOUT",
    "XLINE",
    "ACIDBLOCKREFERENCE",
    "ACAD_PROXY_OBJECT",
};

// Whether a left-out name has the first character and the length of a
// name: a bit for each of the 32 lengths below 32 under each character, so
// that the names an entity usually has (LINE, ARC, VERTEX, ...) are told
// apart from the list without comparing their characters.
constexpr std::size_t LENGTH_BITS = 32;
constexpr std::array<std::uint32_t, 256> LEFT_OUT_SHAPES = [] {
    std::array<std::uint32_t, 256> shapes{};
    for (const std::string_view name : LEFT_OUT_ENTITIES) {
        shapes[static_cast<unsigned char>(name[0])] |= std::uint32_t{1} << name.size();
    }
    return shapes;
}();
static_assert(std::all_of(LEFT_OUT_ENTITIES.begin(),
                          LEFT_OUT_ENTITIES.end(),
                          [](std::string_view name) {
                              return !name.empty() && name.size() < LENGTH_BITS;
                          }));

} // namespace

bool isLaterReleaseCode(int code) {
    return code == 5 || code == 105 || (code >= 90 && code <= 209) ||
           (code >= 240 && code <= 481) || code == 999 || (code >= 1000 && code <= 1071);
}

bool isSkippedSectionName(std::string_view section) {
    return std::find(SKIPPED_SECTIONS.begin(), SKIPPED_SECTIONS.end(), section) !=
           SKIPPED_SECTIONS.end();
}

bool isLeftOutEntityName(std::string_view name) {
    if (name.empty() || name.size() >= LENGTH_BITS ||
        (LEFT_OUT_SHAPES[static_cast<unsigned char>(name[0])] &
         (std::uint32_t{1} << name.size())) == 0) {
        return false;
    }
    return std::find(LEFT_OUT_ENTITIES.begin(), LEFT_OUT_ENTITIES.end(), name) !=
           LEFT_OUT_ENTITIES.end();
}

} // namespace zentrav
