// Writes one of the benchmark drawings:
//
//   bench_generate tarn STATEMENTS FILE   a TARN drawing of STATEMENTS statements
//   bench_generate dxf ENTITIES FILE      a DXF drawing of about ENTITIES entities
//
// The same arguments give the same file, byte for byte, on every run.

#include "generators.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const long count = argc == 4 ? std::atol(argv[2]) : 0;
    const bool tarn = argc == 4 && std::strcmp(argv[1], "tarn") == 0;
    const bool dxf = argc == 4 && std::strcmp(argv[1], "dxf") == 0;
    if ((!tarn && !dxf) || count <= 0) {
        std::fprintf(stderr, "usage: bench_generate tarn|dxf COUNT FILE\n");
        return 2;
    }
    const bool written = tarn ? zentrav::bench::writeTarnDrawing(argv[3], count)
                              : zentrav::bench::writeDxfDrawing(argv[3], count);
    if (!written) {
        std::perror(argv[3]);
        return 1;
    }
    return 0;
}
