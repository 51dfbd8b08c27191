// The DXF-to-TARN translation of a large drawing, measured end to end: a
// DXF file of the given number of entities (lines, circles, arcs, texts,
// points and 2D polylines whose vertices carry bulges, on a few layers, some
// with their own colour) is generated from a fixed seed in a fresh
// directory, then translated by the program's scriptable command line
// (zentrav --dxf-to-tarn), alternating with a plain pass over the same file
// that only splits it into group-code and value lines and converts every
// code, and every value of a numeric code, to a number. Prints the source
// size, the translation's time and source megabytes per second, its peak
// memory, and the ratio of its time to the plain pass (best of each).
//
//   bench_dxf_to_tarn [ENTITIES [ZENTRAV [DIRECTORY]]]
//
// ENTITIES defaults to 1000000 (counted as the translator counts them: a
// polyline's header, each of its vertices and its SEQEND are entities),
// ZENTRAV to the program built beside this tool, DIRECTORY to a new
// directory under the system's temporary one (which is removed afterwards; a
// given one is kept, with its source and target).

#include "bench_run.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace bench = zentrav::bench;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t WRITE_BUFFER = 1 << 20;
constexpr std::size_t READ_BUFFER = 1 << 20;
constexpr int RUNS = 3;                      // translations, each after one plain pass
constexpr std::uint64_t SEED = 0x5EED'F1A6E; // the drawing is the same on every run

struct Layer {
    const char* name;
    int colour;
    const char* lineType;
};

constexpr Layer LAYERS[] = {
    {"0", 7, "CONTINUOUS"},     {"OUTLINE", 7, "CONTINUOUS"}, {"HIDDEN", 5, "DASHED"},
    {"CENTER", 1, "CENTER"},    {"TEXT", 3, "CONTINUOUS"},    {"DIMENSIONS", 2, "CONTINUOUS"},
    {"HATCH", 8, "CONTINUOUS"}, {"PHANTOM", 6, "PHANTOM"},
};
constexpr int LAYER_COUNT = sizeof LAYERS / sizeof LAYERS[0];

// Texts, some with the control sequences for the diameter, degree and
// plus-minus signs; each is followed by the entity's serial number.
constexpr const char* TEXTS[] = {
    "BRACKET",       "HOLE %%c12 THRU", "CHAMFER 1 X 45%%d",
    "PART DETAIL A", "TOL %%p0.05 ON",  "SECTION A-A",
};
constexpr int TEXT_COUNT = sizeof TEXTS / sizeof TEXTS[0];

// The bulges a vertex may carry: straight segments, quarter and half
// circles, shallow and deep arcs either way round.
constexpr const char* BULGES[] = {"0.0",       "0.0",  "1.0",  "-1.0", "0.414214",
                                  "-0.414214", "0.25", "-0.5", "2.0"};
constexpr int BULGE_COUNT = sizeof BULGES / sizeof BULGES[0];

// The generated text, written out a megabyte at a time.
struct SourceWriter {
    std::FILE* file = nullptr;
    std::string text;
    std::mt19937_64 random{SEED};
    unsigned long nextHandle = 0x20; // entity handles, after those of the tables

    void group(int code, const char* value) {
        char line[48];
        const int length = std::snprintf(line, sizeof line, "%3d\r\n", code);
        text.append(line, static_cast<std::size_t>(length));
        text.append(value);
        text.append("\r\n");
    }
    void integer(int code, long value) {
        char number[24];
        std::snprintf(number, sizeof number, "%6ld", value);
        group(code, number);
    }
    // A length or coordinate given in millionths, written with six
    // decimals, or as a whole number with ".0" when it is one.
    void coordinate(int code, long millionths) {
        char number[32];
        if (millionths % 1'000'000 == 0) {
            std::snprintf(number, sizeof number, "%ld.0", millionths / 1'000'000);
        } else {
            std::snprintf(number, sizeof number, "%.6f", static_cast<double>(millionths) / 1e6);
        }
        group(code, number);
    }
    // Group 5: the next handle, in hexadecimal.
    void handle() {
        char number[24];
        std::snprintf(number, sizeof number, "%lX", nextHandle++);
        group(5, number);
    }
    void real(int code, double value) {
        char number[32];
        std::snprintf(number, sizeof number, "%.6g", value);
        group(code, number);
    }
    long below(long limit) {
        return static_cast<long>(random() % static_cast<std::uint64_t>(limit));
    }
    long position() { return below(10'000'000'000) - 5'000'000'000; } // -5000 to 5000
    void flushIfFull() {
        if (text.size() >= WRITE_BUFFER) {
            std::fwrite(text.data(), 1, text.size(), file);
            text.clear();
        }
    }
};

// The entity name, its handle, its layer and, for about one entity in
// four, a colour of its own. Returns the layer's name.
const char* entityStart(SourceWriter& source, const char* name) {
    const char* layer = LAYERS[source.below(LAYER_COUNT)].name;
    source.group(0, name);
    source.handle();
    source.group(8, layer);
    if (source.below(4) == 0) {
        source.integer(62, 1 + source.below(255));
    }
    return layer;
}

void writeTablesAndHeader(SourceWriter& source) {
    source.group(0, "SECTION");
    source.group(2, "HEADER");
    source.group(9, "$ACADVER");
    source.group(1, "AC1009");
    source.group(9, "$INSBASE");
    source.group(10, "0.0");
    source.group(20, "0.0");
    source.group(30, "0.0");
    source.group(9, "$HANDLING");
    source.integer(70, 1);
    source.group(9, "$CLAYER");
    source.group(8, "OUTLINE");
    source.group(0, "ENDSEC");

    source.group(0, "SECTION");
    source.group(2, "TABLES");
    source.group(0, "TABLE");
    source.group(2, "LAYER");
    source.integer(70, LAYER_COUNT);
    for (const Layer& layer : LAYERS) {
        source.group(0, "LAYER");
        source.group(2, layer.name);
        source.integer(70, 0);
        source.integer(62, layer.colour);
        source.group(6, layer.lineType);
    }
    source.group(0, "ENDTAB");
    source.group(0, "ENDSEC");

    source.group(0, "SECTION");
    source.group(2, "BLOCKS");
    source.group(0, "ENDSEC");
}

// One simple entity, by kind: 0-5 LINE, 6-8 CIRCLE, 9-11 ARC, 12-13 TEXT,
// 14-15 POINT.
void writeSimpleEntity(SourceWriter& source, long kind, long serial) {
    const long x = source.position();
    const long y = source.position();
    if (kind < 6) {
        entityStart(source, "LINE");
        source.coordinate(10, x);
        source.coordinate(20, y);
        source.group(30, "0.0");
        source.coordinate(11, x + source.below(200'000'000) - 100'000'000);
        source.coordinate(21, y + source.below(200'000'000) - 100'000'000);
        source.group(31, "0.0");
    } else if (kind < 12) {
        entityStart(source, kind < 9 ? "CIRCLE" : "ARC");
        source.coordinate(10, x);
        source.coordinate(20, y);
        source.group(30, "0.0");
        source.coordinate(40, 500'000 + source.below(50'000'000));
        if (kind >= 9) {
            source.real(50, static_cast<double>(source.below(36'000)) / 100);
            source.real(51, static_cast<double>(source.below(36'000)) / 100);
        }
    } else if (kind < 14) {
        entityStart(source, "TEXT");
        source.coordinate(10, x);
        source.coordinate(20, y);
        source.group(30, "0.0");
        source.real(40, 2.5 + static_cast<double>(source.below(4)));
        char value[80];
        std::snprintf(value, sizeof value, "%s %ld", TEXTS[source.below(TEXT_COUNT)], serial);
        source.group(1, value);
        if (source.below(3) == 0) {
            source.real(50, static_cast<double>(source.below(360)));
        }
    } else {
        entityStart(source, "POINT");
        source.coordinate(10, x);
        source.coordinate(20, y);
        source.group(30, "0.0");
    }
}

// A 2D polyline of vertexCount vertices near one place, closed or open.
void writePolyline(SourceWriter& source, long vertexCount) {
    const long x = source.position();
    const long y = source.position();
    const char* layer = entityStart(source, "POLYLINE");
    source.integer(66, 1);
    source.group(10, "0.0");
    source.group(20, "0.0");
    source.group(30, "0.0");
    source.integer(70, source.below(2));
    for (long i = 0; i < vertexCount; ++i) {
        source.group(0, "VERTEX");
        source.handle();
        source.group(8, layer);
        source.coordinate(10, x + source.below(100'000'000));
        source.coordinate(20, y + source.below(100'000'000));
        source.group(30, "0.0");
        const char* bulge = BULGES[source.below(BULGE_COUNT)];
        if (std::strcmp(bulge, "0.0") != 0) {
            source.group(42, bulge);
        }
    }
    source.group(0, "SEQEND");
    source.handle();
    source.group(8, layer);
}

bool writeSource(const fs::path& path, long entities) {
    SourceWriter source;
    source.file = std::fopen(path.c_str(), "wb");
    if (source.file == nullptr) {
        return false;
    }
    source.text.reserve(WRITE_BUFFER + 4096);
    writeTablesAndHeader(source);
    source.group(0, "SECTION");
    source.group(2, "ENTITIES");
    long written = 0;
    // One pick in 17 is a polyline (of 2 to 8 vertices, so about three
    // entities in ten belong to polylines); the rest are simple entities.
    while (written < entities) {
        const long kind = source.below(17);
        const long left = entities - written;
        if (kind == 16 && left >= 4) {
            const long vertices = std::min(2 + source.below(7), left - 2);
            writePolyline(source, vertices);
            written += vertices + 2;
        } else {
            writeSimpleEntity(source, kind % 16, written);
            ++written;
        }
        source.flushIfFull();
    }
    source.group(0, "ENDSEC");
    source.group(0, "EOF");
    std::fwrite(source.text.data(), 1, source.text.size(), source.file);
    return std::fclose(source.file) == 0;
}

// ===
// The plain pass: what any DXF reader must do at least.

struct PlainPass {
    double seconds = 0;
    long groups = 0; // code and value pairs
    double sum = 0;  // of every number converted, so the work cannot be left out
};

bool isNumericCode(int code) {
    return (code >= 10 && code <= 59) || (code >= 60 && code <= 79) || (code >= 210 && code <= 239);
}

std::string_view withoutBlanks(std::string_view line) {
    while (!line.empty() && line.front() == ' ') {
        line.remove_prefix(1);
    }
    return line;
}

// Reads the file in 1 MiB blocks, splits it into lines (CR LF or LF), takes
// them two by two as code and value, converts each code to an integer and
// each value of a numeric code to an integer (60-79) or a real.
PlainPass plainPass(const fs::path& path) {
    PlainPass pass;
    const Clock::time_point start = Clock::now();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return pass;
    }
    std::vector<char> buffer(READ_BUFFER);
    std::size_t kept = 0; // bytes of an unfinished line at the buffer's start
    bool codeLine = true;
    int code = 0;
    const auto takeLine = [&](std::string_view line) {
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        line = withoutBlanks(line);
        if (codeLine) {
            if (std::from_chars(line.data(), line.data() + line.size(), code).ec != std::errc{}) {
                code = -1;
            }
        } else {
            ++pass.groups;
            if (code >= 60 && code <= 79) {
                int value = 0;
                std::from_chars(line.data(), line.data() + line.size(), value);
                pass.sum += value;
            } else if (isNumericCode(code)) {
                double value = 0;
                std::from_chars(line.data(), line.data() + line.size(), value);
                pass.sum += value;
            }
        }
        codeLine = !codeLine;
    };
    for (;;) {
        if (kept == buffer.size()) {
            buffer.resize(buffer.size() * 2); // a line longer than the buffer
        }
        const std::size_t count = std::fread(buffer.data() + kept, 1, buffer.size() - kept, file);
        const std::size_t end = kept + count;
        std::size_t lineStart = 0;
        for (;;) {
            const void* found = std::memchr(buffer.data() + lineStart, '\n', end - lineStart);
            if (found == nullptr) {
                break;
            }
            const std::size_t lineEnd =
                static_cast<std::size_t>(static_cast<const char*>(found) - buffer.data());
            takeLine(std::string_view(buffer.data() + lineStart, lineEnd - lineStart));
            lineStart = lineEnd + 1;
        }
        kept = end - lineStart;
        std::memmove(buffer.data(), buffer.data() + lineStart, kept);
        if (count == 0) {
            if (kept > 0) {
                takeLine(std::string_view(buffer.data(), kept));
            }
            break;
        }
    }
    std::fclose(file);
    pass.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return pass;
}

// The first line of a file, without its line end; empty when there is none.
std::string firstLine(const fs::path& path) {
    std::string line;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        for (int c; (c = std::fgetc(file)) != EOF && c != '\n' && c != '\r';) {
            line.push_back(static_cast<char>(c));
        }
        std::fclose(file);
    }
    return line;
}

long lineCount(const fs::path& path) {
    long count = 0;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        for (int c; (c = std::fgetc(file)) != EOF;) {
            count += c == '\n' ? 1 : 0;
        }
        std::fclose(file);
    }
    return count;
}

} // namespace

int main(int argc, char** argv) {
    const long entities = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::string program = fs::absolute(argc > 2 ? argv[2] : ZENTRAV_BINARY).string();
    bench::WorkDirectory work;
    if (!bench::makeWorkDirectory(argc > 3 ? argv[3] : nullptr, work)) {
        return 1;
    }
    const fs::path& directory = work.path;
    const bool ownDirectory = work.own;
    const fs::path source = directory / "BENCH.DXF";
    const fs::path target = directory / "BENCH.TRN";

    if (entities <= 0 || !writeSource(source, entities)) {
        std::fprintf(stderr, "cannot write %s entities to %s\n", argc > 1 ? argv[1] : "1000000",
                     source.c_str());
        if (ownDirectory) {
            fs::remove_all(directory);
        }
        return 1;
    }
    const double megabytes = static_cast<double>(fs::file_size(source)) / 1e6;

    // A first pass, not counted, brings the file into the host's cache;
    // then each translation follows a plain pass, and the best of each counts.
    plainPass(source);
    PlainPass bestPass;
    bench::ChildRun bestRun;
    long peakKilobytes = 0;
    for (int i = 0; i < RUNS; ++i) {
        const PlainPass pass = plainPass(source);
        if (i == 0 || pass.seconds < bestPass.seconds) {
            bestPass = pass;
        }
        const bench::ChildRun run =
            bench::runProgram({program, "--dxf-to-tarn", source.string(), target.string()},
                              directory, directory / "stdout.txt", directory / "messages.txt");
        peakKilobytes = std::max(peakKilobytes, run.peakKilobytes);
        if (run.status != 0) {
            bestRun = run;
            break;
        }
        if (i == 0 || run.seconds < bestRun.seconds) {
            bestRun = run;
        }
    }

    std::printf("entities             %ld\n", entities);
    bench::printFilesAndStatus(megabytes, target, bestRun.status);
    std::printf("program says         %s\n", firstLine(directory / "stdout.txt").c_str());
    std::printf("messages             %ld\n", lineCount(directory / "messages.txt"));
    std::printf("translation          %.3f s, %.1f MB/s of source (best of %d)\n", bestRun.seconds,
                megabytes / bestRun.seconds, RUNS);
    std::printf("plain group pass     %.4f s, %.1f MB/s (%ld groups, sum %.6g)\n", bestPass.seconds,
                megabytes / bestPass.seconds, bestPass.groups, bestPass.sum);
    std::printf("translation / pass   %.1f\n", bestRun.seconds / bestPass.seconds);
    std::printf("peak memory          %ld KB\n", peakKilobytes);
    if (ownDirectory) {
        fs::remove_all(directory);
    }
    return bestRun.status == 0 ? 0 : 1;
}
