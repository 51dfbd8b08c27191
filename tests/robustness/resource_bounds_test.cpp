// Small drawings that ask for unbounded disk, memory or time, and the
// bounds that stop them (KNOWN_ISSUES.md): TARN arrays of millions of
// values, declared or left out (message 1); DXF inserts that multiply
// (message 16, here with the translation's bound lowered); a polygon mesh
// of 32767 x 32767 vertices of which a few are given; a polyline of many
// vertices, whose output grows with the vertices read while the program's
// memory does not.

#include "dxf_reader/dxf_to_tarn.h"
#include "robustness/dxf_translation_check.h"
#include "robustness/faulty_files.h"
#include "robustness/translation_check.h"
#include "support/memory_files.h"
#include "support/scripted_terminal.h"
#include "tarn_reader/arrays.h"
#include "tarn_reader/tarn_to_dxf.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

namespace fs = std::filesystem;

// A DXF group: its code right-aligned in three columns, its value, CR LF.
std::string group(int code, const std::string& value) {
    std::string line = std::to_string(code);
    return std::string(3 - std::min<std::size_t>(3, line.size()), ' ') + line + "\r\n" + value +
           "\r\n";
}

// ===  TARN arrays

struct ArrayRun {
    std::vector<int> messages;
    long long bytesWritten = 0; // to every file, the DXF target included
    std::string dxf;
};

ArrayRun translateArrays(const std::string& drawing) {
    ScriptedTerminal terminal;
    MemoryFiles memory;
    FaultyFiles files(memory);
    Console console{.terminal = terminal};
    ShellState shell{.console = console, .files = files};
    ArrayRun run;
    shell.messageEcho = [&run](int number, const std::string&) { run.messages.push_back(number); };
    shell.jobCounter = 1;
    shell.optionsInMemory = true;
    shell.workDirectoryNear = "A.DXF";
    memory.putFile("A.TRN", drawing);
    shell.sourceText.open(memory.openRead("A.TRN"), "A.TRN");
    shell.targetText.open(files.create("A.DXF"), "A.DXF");
    TarnToDxfOptions options;
    options.dxfVersion = 'D';
    options.outputDims = 3;
    options.usePolylines = true;
    options.arcsToPolylines = 'N';
    options.textGraphicsBlend = 'A';
    options.splineSegments = 1;
    translateTarnToDxfWithOptions(shell, options);
    run.bytesWritten = files.bytesWritten();
    run.dxf = memory.fileBytes("A.DXF").value_or("");
    EXPECT_TRUE(memory.workDirectories().empty());
    return run;
}

long count(const std::vector<int>& messages, int number) {
    return std::count(messages.begin(), messages.end(), number);
}

// The values an ARRAY statement leaves out are written as zeros; the
// arrays of one pass get MAX_ARRAY_PADDING of them together. One array of
// more than MAX_ARRAY_VALUES values is refused whatever it holds.
TEST(ResourceBounds, TarnArraysOfMillionsOfValuesAreRefusedWithMessageOne) {
    static_assert(MAX_ARRAY_VALUES == 10'000'000);
    static_assert(MAX_ARRAY_PADDING == 1'000'000);
    constexpr long long VALUE_BYTES = 6;
    std::string twenty;
    for (int i = 0; i < 20; ++i) {
        // 54 MB each if written: a drawing of 500 bytes would take a gigabyte.
        twenty += "ARRAY M" + std::to_string(i) + "[3000][3000]={1 }\r\n";
    }
    const struct {
        std::string name;
        std::string drawing;
        long messageOne;   // arrays refused
        long long largest; // bytes all files may take together
    } cases[] = {
        {"more values than an array may have", "ARRAY A[3163][3163]={1 2 3 }\r\n", 1, 64 * 1024},
        {"a million zeros: the whole allowance", "ARRAY A[1000][1000]={1 }\r\n", 0,
         2 * 1'000'000 * VALUE_BYTES + 64 * 1024},
        {"a second array whose zeros would pass the allowance",
         "ARRAY A[999][1000]={1 }\r\nARRAY B[999][1000]={1 }\r\nARRAY C[10]={1 }\r\n", 1,
         2 * 1'000'000 * VALUE_BYTES + 64 * 1024},
        {"twenty arrays of nine million zeros", twenty, 20, 64 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ArrayRun run = translateArrays(c.drawing + "LINE 0, 0, 0, 1, 1, 0\r\n");
        EXPECT_EQ(count(run.messages, 1), c.messageOne);
        EXPECT_LE(run.bytesWritten, c.largest);
        EXPECT_EQ(dxfLayoutProblem(run.dxf), "");
    }
}

// An array refused for its zeros is not there for the statement that names
// it (message 2); the allowance starts again with each pass, so both passes
// refuse the same arrays and the DXF file holds the polygon of the one that
// was kept.
TEST(ResourceBounds, ARefusedArrayIsMissingForItsStatementInBothPasses) {
    const ArrayRun run = translateArrays("ARRAY BIG[1000][1001]={1 }\r\n"
                                         "POLYGON 0, 0, 4, BIG, 1, 1, 1, 0, 0, 1\r\n"
                                         "ARRAY SQ[4][3]={ 7 0 0 8 0 0 8 1 0 7 1 0 }\r\n"
                                         "POLYGON 0, 0, 4, SQ, 1, 1, 1, 0, 0, 1\r\n");
    // 3: the brace comes before the values; 1: the zeros for the rest are
    // refused; 2: the POLYGON finds no array BIG.
    EXPECT_EQ(run.messages, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(dxfLayoutProblem(run.dxf), "");
    EXPECT_NE(run.dxf.find("\r\n 10\r\n7.000000\r\n"), std::string::npos);
}

// ===  DXF inserts that multiply

// Blocks of ten inserts of the next, five levels deep: 100000 copies of the
// innermost block's line from a drawing of a few kilobytes, and an insert
// array of 32767 x 32767 cells on top.
std::string multiplyingDrawing() {
    std::string text = group(0, "SECTION") + group(2, "BLOCKS");
    text += group(0, "BLOCK") + group(8, "0") + group(2, "L0") + group(70, "0") + group(10, "0.0") +
            group(20, "0.0") + group(30, "0.0") + group(0, "LINE") + group(8, "0") +
            group(10, "0.0") + group(20, "0.0") + group(30, "0.0") + group(11, "1.0") +
            group(21, "0.0") + group(31, "0.0") + group(0, "ENDBLK") + group(8, "0");
    for (int level = 1; level <= 5; ++level) {
        text += group(0, "BLOCK") + group(8, "0") + group(2, "L" + std::to_string(level)) +
                group(70, "0") + group(10, "0.0") + group(20, "0.0") + group(30, "0.0");
        for (int i = 0; i < 10; ++i) {
            text += group(0, "INSERT") + group(8, "0") + group(2, "L" + std::to_string(level - 1)) +
                    group(10, std::to_string(i) + ".0") + group(20, "0.0") + group(30, "0.0");
        }
        text += group(0, "ENDBLK") + group(8, "0");
    }
    text += group(0, "ENDSEC") + group(0, "SECTION") + group(2, "ENTITIES");
    text += group(0, "INSERT") + group(8, "0") + group(2, "L5") + group(10, "0.0") +
            group(20, "0.0") + group(30, "0.0") + group(70, "32767") + group(71, "32767") +
            group(44, "1.0") + group(45, "1.0");
    return text + group(0, "LINE") + group(8, "0") + group(10, "0.0") + group(20, "0.0") +
           group(30, "0.0") + group(11, "5.0") + group(21, "5.0") + group(31, "0.0") +
           group(0, "ENDSEC") + group(0, "EOF");
}

TEST(ResourceBounds, InsertsThatMultiplyStopAtTheBoundWithMessageSixteenOnce) {
    constexpr std::int64_t LIMIT = 30'000;
    const std::string drawing = multiplyingDrawing();
    for (const TarnVersion version : {TarnVersion::A, TarnVersion::D}) {
        SCOPED_TRACE(static_cast<char>(version));
        DxfImportOptions options;
        options.tarnVersion = version;
        const DxfTranslationRun run =
            runDxfTranslation(drawing, settleDxfImportOptions(options), LIMIT);
        EXPECT_EQ(dxfTranslationProblem(run, drawing, false), "");
        EXPECT_EQ(run.blockRecordsReplayed, LIMIT);
        EXPECT_EQ(run.messageNumbers, std::vector<int>{16});
        EXPECT_EQ(run.messageTexts,
                  std::vector<std::string>{"Insert expansion exceeds 30000 block records (L5)"});
        // The entities after the insert are still translated.
        EXPECT_TRUE(run.tarn.find("5.000000, 5.000000, 0.000000, 15") != std::string::npos);
        EXPECT_EQ(run.entityCount, 2);
    }
}

// ===  A polygon mesh of 32767 x 32767 vertices, closed both ways, of which
// five are given (one row and a bit): what is written follows the vertices
// read, not the counts.

TEST(ResourceBounds, AMeshOfMaximalCountsWritesOnlyWhatItsVerticesGive) {
    std::string mesh = group(0, "POLYLINE") + group(8, "0") + group(66, "1") + group(70, "49") +
                       group(71, "32767") + group(72, "32767");
    for (int i = 0; i < 5; ++i) {
        mesh += group(0, "VERTEX") + group(8, "0") + group(10, std::to_string(i) + ".0") +
                group(20, std::to_string(2 * i) + ".0") + group(30, "0.0") + group(70, "64");
    }
    mesh += group(0, "SEQEND") + group(8, "0");
    const std::string block = group(0, "BLOCK") + group(8, "0") + group(2, "M") + group(70, "0") +
                              group(10, "0.0") + group(20, "0.0") + group(30, "0.0") + mesh +
                              group(0, "ENDBLK") + group(8, "0");
    const std::string drawing = group(0, "SECTION") + group(2, "BLOCKS") + block +
                                group(0, "ENDSEC") + group(0, "SECTION") + group(2, "ENTITIES") +
                                mesh + group(0, "INSERT") + group(8, "0") + group(2, "M") +
                                group(10, "0.0") + group(20, "0.0") + group(30, "0.0") +
                                group(0, "ENDSEC") + group(0, "EOF");
    for (const TarnVersion version : {TarnVersion::A, TarnVersion::D}) {
        SCOPED_TRACE(static_cast<char>(version));
        DxfImportOptions options;
        options.tarnVersion = version;
        const DxfTranslationRun run = runDxfTranslation(drawing, settleDxfImportOptions(options));
        EXPECT_EQ(dxfTranslationProblem(run, drawing), "");
        EXPECT_LT(sourceLineCount(run.tarn), 100);
        EXPECT_LT(run.blockRecordsReplayed, 100);
    }
}

// ===  A polyline of many vertices through the program: its TARN file grows
// with the vertices, the program's memory does not.

struct ChildRun {
    int status = -1;
    long maxResidentKb = 0;
};

ChildRun runZentrav(const std::vector<std::string>& arguments, const fs::path& directory) {
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        if (chdir(directory.c_str()) != 0) {
            _exit(126);
        }
        // Under AddressSanitizer freed memory is held back for a while, which
        // grows with the work done, not with what the program keeps.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        const std::string options =
            std::string(sanitizer != nullptr ? sanitizer : "") + ":quarantine_size_mb=0";
        setenv("ASAN_OPTIONS", options.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(ZENTRAV_BINARY)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(ZENTRAV_BINARY, argv.data());
        _exit(127);
    }
    ChildRun run;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) == child) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.maxResidentKb = usage.ru_maxrss;
    }
    return run;
}

void writePolyline(const fs::path& path, int vertices) {
    std::ofstream out(path, std::ios::binary);
    out << group(0, "SECTION") << group(2, "ENTITIES") << group(0, "POLYLINE") << group(8, "0")
        << group(66, "1") << group(70, "8");
    for (int i = 0; i < vertices; ++i) {
        out << group(0, "VERTEX") << group(8, "0") << group(10, std::to_string(i % 1000) + ".5")
            << group(20, std::to_string(i % 7) + ".0") << group(30, "1.0") << group(70, "32");
    }
    out << group(0, "SEQEND") << group(8, "0") << group(0, "ENDSEC") << group(0, "EOF");
}

TEST(ResourceBounds, APolylineOfManyVerticesIsTranslatedInConstantMemory) {
    char pattern[] = "/tmp/zentrav-bounds-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path directory = pattern;
    const int small = 10'000;
    const int large = 200'000;
    writePolyline(directory / "SMALL.DXF", small);
    writePolyline(directory / "LARGE.DXF", large);
    const ChildRun smallRun = runZentrav({"--dxf-to-tarn", "SMALL.DXF", "SMALL.TRN"}, directory);
    const ChildRun largeRun = runZentrav({"--dxf-to-tarn", "LARGE.DXF", "LARGE.TRN"}, directory);
    EXPECT_EQ(smallRun.status, 0);
    EXPECT_EQ(largeRun.status, 0);
    // Twenty times the vertices: a line of TARN each, and no more memory
    // than a few buffers more (the source of the large one is 12 MB).
    const auto lines = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(),
                          '\n');
    };
    const long smallLines = lines(directory / "SMALL.TRN");
    const long largeLines = lines(directory / "LARGE.TRN");
    EXPECT_GE(smallLines, small - 1);
    EXPECT_LE(largeLines, 2L * large + 10);
    EXPECT_GE(largeLines - smallLines, large - small - 10);
    EXPECT_LT(largeRun.maxResidentKb - smallRun.maxResidentKb, 8 * 1024)
        << smallRun.maxResidentKb << " KB for " << small << " vertices, " << largeRun.maxResidentKb
        << " KB for " << large;
    std::error_code error;
    fs::remove_all(directory, error);
}

} // namespace
} // namespace zentrav
