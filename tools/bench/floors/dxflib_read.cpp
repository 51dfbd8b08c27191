// A peer's reading of a DXF file, for comparison: dxflib (Debian's
// libdxflib-dev) parses the whole file and hands each entity to a creation
// interface, which only counts them.
//
//   floor_dxflib_read FILE

#include <cstdio>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

namespace {

// Counts what dxflib hands over.
class Counter : public DL_CreationAdapter {
public:
    long entities = 0;
    void addLine(const DL_LineData&) override { ++entities; }
    void addPoint(const DL_PointData&) override { ++entities; }
    void addCircle(const DL_CircleData&) override { ++entities; }
    void addArc(const DL_ArcData&) override { ++entities; }
    void addText(const DL_TextData&) override { ++entities; }
    void addPolyline(const DL_PolylineData&) override { ++entities; }
    void addVertex(const DL_VertexData&) override { ++entities; }
    void addInsert(const DL_InsertData&) override { ++entities; }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floor_dxflib_read FILE\n");
        return 2;
    }
    Counter counter;
    DL_Dxf dxf;
    if (!dxf.in(argv[1], &counter)) {
        std::fprintf(stderr, "%s: dxflib could not read it\n", argv[1]);
        return 1;
    }
    std::printf("%ld entities\n", counter.entities);
    return 0;
}
