// A peer's reading of a DXF file, for comparison: the dime library (Debian's
// libdime-dev) reads the whole file into its model, and nothing more is
// done with it. Prints the number of records read.
//
//   floor_dime_read FILE

#include <cstdio>
#include <dime/Input.h>
#include <dime/Model.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floor_dime_read FILE\n");
        return 2;
    }
    dimeInput input;
    if (!input.setFile(argv[1])) {
        std::perror(argv[1]);
        return 1;
    }
    dimeModel model;
    if (!model.read(&input)) {
        std::fprintf(stderr, "%s: dime could not read it\n", argv[1]);
        return 1;
    }
    std::printf("%d records\n", model.countRecords());
    return 0;
}
