// The TARN-to-DXF translation of a large drawing, measured end to end: a
// source of the given number of statements (lines, circles, arcs, texts,
// points and the settings between them) is generated in a fresh directory,
// read once with plain buffered reads, then translated by the program's
// scriptable command line (zentrav --tarn-to-dxf). Prints the source size,
// the translation's time and source megabytes per second, its peak memory,
// and the ratio of its time to the plain read of the same file.
//
//   bench_tarn_to_dxf [STATEMENTS [ZENTRAV [DIRECTORY]]]
//
// STATEMENTS defaults to 1000000, ZENTRAV to the program built beside this
// tool, DIRECTORY to a new directory under the system's temporary one (which
// is removed afterwards; a given one is kept, with its source and target).

#include "bench_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace bench = zentrav::bench;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t WRITE_BUFFER = 1 << 20;
constexpr std::size_t READ_BUFFER = 1 << 16;

// The statement that follows statement number i: a repeating mix of twenty,
// mostly entities, with a setting every few statements.
void appendStatement(std::string& text, long i) {
    const long x = i % 1000;
    const long y = (i / 1000) % 1000;
    char line[160];
    int length = 0;
    switch (i % 20) {
    case 0:
        length = std::snprintf(line, sizeof line, "SET LEVEL, %ld\r\n", 1 + i / 20 % 200);
        break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        length = std::snprintf(line, sizeof line, "LINE %ld, %ld, 0, %ld.5, %ld.25, 1.5\r\n", x, y,
                               x + 10, y + 5);
        break;
    case 6:
        length = std::snprintf(line, sizeof line, "SETCOL %ld\r\n", 1 + i % 15);
        break;
    case 7:
    case 8:
    case 9:
        length =
            std::snprintf(line, sizeof line, "CIRCLE %ld.5, %ld, 0, %ld.75, 1, %ld, %ld, 1\r\n", x,
                          y, 1 + i % 7, 1 + i % 15, 1 + i % 200);
        break;
    case 10:
        length = std::snprintf(line, sizeof line, "SETTYP %ld\r\n", 1 + i % 4);
        break;
    case 11:
    case 12:
    case 13:
        length = std::snprintf(line, sizeof line,
                               "ARC %ld, %ld.125, 2, %ld, %ld, %ld, 1, 3, %ld, 2, 0, 0, 1, 1\r\n",
                               x, y, 2 + i % 5, i % 360, (i * 7) % 360, 1 + i % 200);
        break;
    case 14:
        length = std::snprintf(line, sizeof line, "SET TEXTHEIGHT, %ld.5\r\n", 1 + i % 3);
        break;
    case 15:
    case 16:
        length = std::snprintf(line, sizeof line,
                               "TEXT %ld, %ld, \"PART %ld DETAIL\", %ld, , 0.93, 1, 4, %ld, 1\r\n",
                               x, y, i, i % 90, 1 + i % 200);
        break;
    case 17:
    case 18:
        length = std::snprintf(line, sizeof line, "POINT %ld.25, %ld.75, 3, %ld, %ld\r\n", x, y,
                               1 + i % 15, 1 + i % 200);
        break;
    default:
        length = std::snprintf(line, sizeof line, "REM STATEMENT %ld\r\n", i);
        break;
    }
    text.append(line, static_cast<std::size_t>(length));
}

bool writeSource(const fs::path& path, long statements) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    std::string text;
    text.reserve(WRITE_BUFFER + 256);
    for (long i = 0; i < statements; ++i) {
        appendStatement(text, i);
        if (text.size() >= WRITE_BUFFER) {
            std::fwrite(text.data(), 1, text.size(), file);
            text.clear();
        }
    }
    std::fwrite(text.data(), 1, text.size(), file);
    return std::fclose(file) == 0;
}

// Seconds of one plain read of the file in 64 KiB blocks (its byte sum is
// printed so the read cannot be left out).
double plainRead(const fs::path& path, unsigned long& checksum) {
    const Clock::time_point start = Clock::now();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return 0;
    }
    std::vector<unsigned char> buffer(READ_BUFFER);
    checksum = 0;
    for (std::size_t count; (count = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;) {
        for (std::size_t i = 0; i < count; ++i) {
            checksum += buffer[i];
        }
    }
    std::fclose(file);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    const long statements = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::string program = fs::absolute(argc > 2 ? argv[2] : ZENTRAV_BINARY).string();
    bench::WorkDirectory work;
    if (!bench::makeWorkDirectory(argc > 3 ? argv[3] : nullptr, work)) {
        return 1;
    }
    const fs::path& directory = work.path;
    const bool ownDirectory = work.own;
    const fs::path source = directory / "BENCH.TRN";
    const fs::path target = directory / "BENCH.DXF";

    if (statements <= 0 || !writeSource(source, statements)) {
        std::fprintf(stderr, "cannot write %s statements to %s\n", argv[1], source.c_str());
        return 1;
    }
    const double megabytes = static_cast<double>(fs::file_size(source)) / 1e6;

    // The plain read first, so both runs find the file in the host's cache.
    unsigned long checksum = 0;
    plainRead(source, checksum);
    const double readSeconds = plainRead(source, checksum);
    const bench::ChildRun run =
        bench::runProgram({program, "--tarn-to-dxf", source.string(), target.string()}, directory,
                          directory / "stdout.txt");

    std::printf("statements           %ld\n", statements);
    bench::printFilesAndStatus(megabytes, target, run.status);
    std::printf("translation          %.3f s, %.1f MB/s of source\n", run.seconds,
                megabytes / run.seconds);
    std::printf("plain buffered read  %.4f s (byte sum %lu)\n", readSeconds, checksum);
    std::printf("translation / read   %.0f\n", run.seconds / readSeconds);
    std::printf("peak memory          %ld KB\n", run.peakKilobytes);
    if (ownDirectory) {
        fs::remove_all(directory);
    }
    return run.status == 0 ? 0 : 1;
}
