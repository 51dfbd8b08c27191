#include "generators.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace zentrav::bench {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t WRITE_BUFFER = 1 << 20;

// The text of a drawing, written out a megabyte at a time.
struct BufferedFile {
    std::FILE* file = nullptr;
    std::string text;

    bool open(const fs::path& path) {
        file = std::fopen(path.c_str(), "wb");
        text.reserve(WRITE_BUFFER + 4096);
        return file != nullptr;
    }
    void flushIfFull() {
        if (text.size() >= WRITE_BUFFER) {
            std::fwrite(text.data(), 1, text.size(), file);
            text.clear();
        }
    }
    bool close() {
        std::fwrite(text.data(), 1, text.size(), file);
        return std::fclose(file) == 0;
    }
};

// ===  The TARN drawing

// printf into text.
template <typename... Values>
void appendFormatted(std::string& text, const char* format, Values... values) {
    char line[240];
    const int length = std::snprintf(line, sizeof line, format, values...);
    text.append(line, static_cast<std::size_t>(length));
}

// Statement 18 of every 20 defines an array and statement 19 uses it: every
// second time the five points of a polyline, once in 50 the six nodes of a
// spline, once in 50 the four lines of a hatch. Otherwise they are a POINT
// and a remark.
void appendArrayStatement(std::string& text, long i, long x, long y) {
    const long round = i / 20;
    if (round % 2 == 0) {
        appendFormatted(
            text,
            "ARRAY PL[5][3]={ %ld %ld 0  %ld.5 %ld 0  %ld %ld.25 1  %ld %ld 1  %ld %ld 0 }\r\n", x,
            y, x + 4, y, x + 4, y + 3, x, y + 3, x, y);
    } else if (round % 50 == 1) {
        appendFormatted(
            text,
            "ARRAY SP[6][3]={ %ld %ld 0  %ld.4 %ld.7 0  %ld.4 %ld.9 0  %ld.1 %ld.4 0\r\n"
            "  %ld.3 %ld.4 0  %ld %ld 0 }\r\n",
            x, y, x + 6, y, x + 12, y + 1, x + 17, y + 2, x + 22, y + 4, x + 27, y + 7);
    } else if (round % 50 == 3) {
        appendFormatted(text,
                        "ARRAY HT[4][4]={ %ld %ld.5 %ld.5 %ld  %ld %ld %ld %ld  %ld.5 %ld %ld %ld.5"
                        "  %ld %ld %ld %ld }\r\n",
                        x, y + 7, x + 2, y + 10, x, y + 5, x + 5, y + 10, x + 2, y + 5, x + 7,
                        y + 10, x + 5, y + 5, x + 10, y + 10);
    } else {
        appendFormatted(text, "POINT %ld.25, %ld.75, 3, %ld, %ld\r\n", x, y, 1 + i % 15,
                        1 + i % 200);
    }
}

void appendArrayUse(std::string& text, long i) {
    const long round = i / 20;
    if (round % 2 == 0) {
        appendFormatted(text, "POLYLINE 5, PL, 0, 0, 0, 0, %ld, %ld, 1, 0, 0, 1, 1\r\n", 1 + i % 15,
                        1 + i % 200);
    } else if (round % 50 == 1) {
        appendFormatted(text, "SPLINE P3, SP, 6, %ld, %ld, 1, 0, 0, 1, 3\r\n", 1 + i % 15,
                        1 + i % 200);
    } else if (round % 50 == 3) {
        appendFormatted(text, "XHATCH 4, HT, 1, %ld, %ld, 1, 0, 0, 1\r\n", 1 + i % 15, 1 + i % 200);
    } else {
        appendFormatted(text, "REM STATEMENT %ld\r\n", i);
    }
}

// Statement number i: a repeating mix of twenty, mostly entities, with a
// setting every few statements.
void appendStatement(std::string& text, long i) {
    const long x = i % 1000;
    const long y = (i / 1000) % 1000;
    switch (i % 20) {
    case 0:
        appendFormatted(text, "SET LEVEL, %ld\r\n", 1 + i / 20 % 200);
        break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        appendFormatted(text, "LINE %ld, %ld, 0, %ld.5, %ld.25, 1.5\r\n", x, y, x + 10, y + 5);
        break;
    case 6:
        appendFormatted(text, "SETCOL %ld\r\n", 1 + i % 15);
        break;
    case 7:
    case 8:
    case 9:
        appendFormatted(text, "CIRCLE %ld.5, %ld, 0, %ld.75, 1, %ld, %ld, 1\r\n", x, y, 1 + i % 7,
                        1 + i % 15, 1 + i % 200);
        break;
    case 10:
        appendFormatted(text, "SETTYP %ld\r\n", 1 + i % 4);
        break;
    case 11:
    case 12:
    case 13:
        appendFormatted(text, "ARC %ld, %ld.125, 2, %ld, %ld, %ld, 1, 3, %ld, 2, 0, 0, 1, 1\r\n", x,
                        y, 2 + i % 5, i % 360, (i * 7) % 360, 1 + i % 200);
        break;
    case 14:
        appendFormatted(text, "SET TEXTHEIGHT, %ld.5\r\n", 1 + i % 3);
        break;
    case 15:
    case 16:
        appendFormatted(text, "TEXT %ld, %ld, \"PART %ld DETAIL\", %ld, , 0.93, 1, 4, %ld, 1\r\n",
                        x, y, i, i % 90, 1 + i % 200);
        break;
    case 17:
        appendFormatted(text, "POINT %ld.25, %ld.75, 3, %ld, %ld\r\n", x, y, 1 + i % 15,
                        1 + i % 200);
        break;
    case 18:
        appendArrayStatement(text, i, x, y);
        break;
    default:
        appendArrayUse(text, i);
        break;
    }
}

// ===  The DXF drawing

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

// The name of the one block of the drawing: a bolt head, a circle with a
// cross of centre lines.
constexpr const char* BLOCK_NAME = "BOLT";

struct DxfSource : BufferedFile {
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
};

// The entity name, its handle, its layer and, for about one entity in
// four, a colour of its own. Returns the layer's name.
const char* entityStart(DxfSource& source, const char* name) {
    const char* layer = LAYERS[source.below(LAYER_COUNT)].name;
    source.group(0, name);
    source.handle();
    source.group(8, layer);
    if (source.below(4) == 0) {
        source.integer(62, 1 + source.below(255));
    }
    return layer;
}

// The block's circle of radius 5 and its centre lines, drawn on layer 0 so
// that they take the layer of each insert.
void writeBlock(DxfSource& source) {
    source.group(0, "BLOCK");
    source.group(8, "0");
    source.group(2, BLOCK_NAME);
    source.integer(70, 0);
    source.group(10, "0.0");
    source.group(20, "0.0");
    source.group(30, "0.0");
    source.group(3, BLOCK_NAME);
    source.group(0, "CIRCLE");
    source.handle();
    source.group(8, "0");
    source.group(10, "0.0");
    source.group(20, "0.0");
    source.group(30, "0.0");
    source.group(40, "5.0");
    const char* lines[][4] = {{"-7.0", "0.0", "7.0", "0.0"}, {"0.0", "-7.0", "0.0", "7.0"}};
    for (const auto& line : lines) {
        source.group(0, "LINE");
        source.handle();
        source.group(8, "0");
        source.group(10, line[0]);
        source.group(20, line[1]);
        source.group(30, "0.0");
        source.group(11, line[2]);
        source.group(21, line[3]);
        source.group(31, "0.0");
    }
    source.group(0, "ENDBLK");
    source.handle();
    source.group(8, "0");
}

void writeTablesAndHeader(DxfSource& source) {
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
    writeBlock(source);
    source.group(0, "ENDSEC");
}

// One simple entity, by kind: 0-5 LINE, 6-8 CIRCLE, 9-11 ARC, 12-13 TEXT,
// 14-15 POINT.
void writeSimpleEntity(DxfSource& source, long kind, long serial) {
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
void writePolyline(DxfSource& source, long vertexCount) {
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

// An insert of the block, at a scale of its own (the same in x and y) for
// one insert in two, turned for one in three.
void writeInsert(DxfSource& source) {
    entityStart(source, "INSERT");
    source.group(2, BLOCK_NAME);
    source.coordinate(10, source.position());
    source.coordinate(20, source.position());
    source.group(30, "0.0");
    if (source.below(2) == 0) {
        const double scale = 0.5 + static_cast<double>(source.below(8)) / 4;
        source.real(41, scale);
        source.real(42, scale);
    }
    if (source.below(3) == 0) {
        source.real(50, static_cast<double>(source.below(36'000)) / 100);
    }
}

} // namespace

bool writeTarnDrawing(const fs::path& path, long statements) {
    BufferedFile file;
    if (!file.open(path)) {
        return false;
    }
    for (long i = 0; i < statements; ++i) {
        appendStatement(file.text, i);
        file.flushIfFull();
    }
    return file.close();
}

bool writeDxfDrawing(const fs::path& path, long entities) {
    DxfSource source;
    if (!source.open(path)) {
        return false;
    }
    writeTablesAndHeader(source);
    source.group(0, "SECTION");
    source.group(2, "ENTITIES");
    long written = 0;
    // One pick in 18 is a polyline (of 2 to 8 vertices, so about three
    // entities in ten belong to polylines), one in 18 an insert; the rest
    // are simple entities.
    while (written < entities) {
        const long kind = source.below(18);
        const long left = entities - written;
        if (kind == 16 && left >= 4) {
            const long vertices = std::min(2 + source.below(7), left - 2);
            writePolyline(source, vertices);
            written += vertices + 2;
        } else if (kind == 17) {
            writeInsert(source);
            ++written;
        } else {
            writeSimpleEntity(source, kind % 16, written);
            ++written;
        }
        source.flushIfFull();
    }
    source.group(0, "ENDSEC");
    source.group(0, "EOF");
    return source.close();
}

} // namespace zentrav::bench
