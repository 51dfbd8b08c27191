// Names from the drawing that try to leave the work directory: TARN array
// names and DXF block names holding "..", "/", "\", ":", control characters
// or 200 characters, DXF layer names of the same kind, and FTEXT names that
// climb out of the directory or name nothing. Every file the translation
// creates lies in its work directory or is its target; each array and
// block still does its work (its polygon or its inserted line is in the
// target); FTEXT reads any file it can read (opening it is its job), and a
// missing one only gives message 12. The target names of the scriptable
// command line are tried on the host's files in tests/app/faults_test.cpp
// (HostileTargets).

#include "dxf_reader/dxf_to_tarn.h"
#include "robustness/faulty_files.h"
#include "robustness/translation_check.h"
#include "support/memory_files.h"
#include "support/scripted_terminal.h"
#include "tarn_reader/tarn_to_dxf.h"
#include "tarn_writer/text_fonts.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

const std::string LONG_NAME(200, 'N');

// The run of one translation on a memory file system behind FaultyFiles.
struct NamesRun {
    ScriptedTerminal terminal;
    MemoryFiles memory;
    FaultyFiles files{memory};
    Console console{.terminal = terminal};
    ShellState shell{.console = console, .files = files};
    std::vector<int> messages;
    std::vector<std::string> messageTexts;
    std::string target;

    NamesRun() {
        shell.messageEcho = [this](int number, const std::string& text) {
            messages.push_back(number);
            messageTexts.push_back(text);
        };
        shell.jobCounter = 1;
        shell.problemCount = 0;
        shell.optionsInMemory = true;
        shell.workDirectoryNear = "OUT/T";
    }

    // Every file created outside the run's work directories other than
    // allowed (resolved names, upper case), or empty.
    std::string strayCreation(const std::vector<std::string>& allowed) {
        for (const std::string& name : files.created()) {
            const bool inWorkDirectory =
                std::any_of(files.directoriesMade().begin(), files.directoriesMade().end(),
                            [&](const std::string& directory) {
                                return name.starts_with(directory) &&
                                       name.find('/', directory.size()) == std::string::npos;
                            });
            std::string upper = name;
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            if (!inWorkDirectory &&
                std::find(allowed.begin(), allowed.end(), upper) == allowed.end()) {
                return name;
            }
        }
        return {};
    }
};

// Array names of the hostile kinds, each with the x coordinate its polygon
// has (the polygon's first corner), so that the target shows it was drawn.
struct HostileArray {
    std::string name;
    std::string x; // as the DXF file writes it
};

const std::vector<HostileArray> HOSTILE_ARRAYS{
    {"..", "101.000000"},
    {"../../ET", "102.000000"},
    {"/ETC/PW", "103.000000"},
    {"..\\..\\W", "104.000000"},
    {"C:X", "105.000000"},
    {"A\x1B\x1F"
     "B",
     "106.000000"},
    {".", "107.000000"},
    {LONG_NAME, "108.000000"},
    {"\\", "109.000000"},
};

TEST(HostileNames, TarnArrayAndFtextNamesStayInsideTheWorkDirectory) {
    NamesRun run;
    run.memory.putFile("/SECRET.TXT", "READ FROM ABOVE\r\n");
    std::string drawing;
    int x = 101;
    for (const HostileArray& array : HOSTILE_ARRAYS) {
        const std::string corner = std::to_string(x++);
        drawing += "ARRAY " + array.name + "[3][3]={" + corner + " 0 0 " + corner + " 9 0 " +
                   corner + " 9 9 }\r\n";
        drawing += "POLYGON 0, 0, 3, " + array.name + ", 1, 1, 1, 0, 0, 1\r\n";
    }
    const std::vector<std::string> missingTexts{"../../NOPE.TXT", "NOPE/../../X.TXT",
                                                "A\x1B"
                                                "B.TXT",
                                                LONG_NAME, "/"};
    drawing += "FTEXT 0, 0, ../SECRET.TXT, 0, 2, 1, 1, 4, 6, 1, 0, 0, 1\r\n";
    for (const std::string& name : missingTexts) {
        drawing += "FTEXT 0, 0, " + name + ", 0, 2, 1, 1, 4, 6, 1, 0, 0, 1\r\n";
    }
    run.memory.putFile("OUT/T.TRN", drawing);
    run.shell.sourceText.open(run.memory.openRead("OUT/T.TRN"), "OUT/T.TRN");
    run.shell.targetText.open(run.files.create("OUT/T.DXF"), "OUT/T.DXF");
    TarnToDxfOptions options;
    options.dxfVersion = 'D';
    options.outputDims = 3;
    options.usePolylines = true;
    options.arcsToPolylines = 'N';
    options.textGraphicsBlend = 'A';
    options.splineSegments = 1;
    translateTarnToDxfWithOptions(run.shell, options);
    const std::string dxf = run.memory.fileBytes("OUT/T.DXF").value_or("");

    EXPECT_EQ(run.strayCreation({"/OUT/T.DXF"}), "");
    EXPECT_TRUE(run.memory.workDirectories().empty());
    EXPECT_EQ(dxfLayoutProblem(dxf), "");
    for (const HostileArray& array : HOSTILE_ARRAYS) {
        EXPECT_NE(dxf.find("\r\n" + array.x + "\r\n"), std::string::npos)
            << "the polygon of the array " << escapedBytes(array.name) << " is missing";
    }
    // The file above the source's directory is read: opening it is FTEXT's job.
    EXPECT_NE(dxf.find("READ FROM ABOVE"), std::string::npos);
    EXPECT_EQ(std::count(run.messages.begin(), run.messages.end(), 12),
              static_cast<long>(missingTexts.size()));
    for (const int number : run.messages) {
        // 4 and 7: the long name is cut to 8 characters in the ARRAY and
        // the POLYGON; 12: the missing texts.
        EXPECT_TRUE(number == 4 || number == 7 || number == 12) << "message " << number;
    }
}

// A DXF block of one line from (x, 0) to (x, 1) under a hostile name, on a
// hostile layer, and its insert; the TARN file shows the line when the
// block was stored and replayed.
std::string blockAndLayer(const std::string& block, const std::string& layer, int x) {
    const std::string at = std::to_string(x) + ".0";
    return "  0\r\nBLOCK\r\n  8\r\n" + layer + "\r\n  2\r\n" + block +
           "\r\n 70\r\n0\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n"
           "  0\r\nLINE\r\n  8\r\n" +
           layer + "\r\n 10\r\n" + at + "\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n 11\r\n" + at +
           "\r\n 21\r\n1.0\r\n 31\r\n0.0\r\n  0\r\nENDBLK\r\n  8\r\n0\r\n";
}

std::string insertOf(const std::string& block, const std::string& layer) {
    return "  0\r\nINSERT\r\n  8\r\n" + layer + "\r\n  2\r\n" + block +
           "\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n";
}

TEST(HostileNames, DxfBlockAndLayerNamesStayInsideTheWorkDirectory) {
    const std::vector<std::string> names{"..",
                                         "../../ETC",
                                         "/ETC/PASSWD",
                                         "..\\..\\WIN",
                                         "C:\\X",
                                         "A\x01\x1F"
                                         "B",
                                         ".",
                                         LONG_NAME,
                                         "*D../..",
                                         "\\"};
    std::string blocks = "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n";
    std::string entities = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        blocks += blockAndLayer(names[i], names[(i + 1) % names.size()], 201 + static_cast<int>(i));
        entities += insertOf(names[i], names[(i + 2) % names.size()]);
    }
    const std::string dxf =
        blocks + "  0\r\nENDSEC\r\n" + entities + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    for (const TarnVersion version : {TarnVersion::A, TarnVersion::D}) {
        SCOPED_TRACE(static_cast<char>(version));
        NamesRun run;
        run.memory.putFile("OUT/T.DXF", dxf);
        run.shell.sourceText.open(run.memory.openRead("OUT/T.DXF"), "OUT/T.DXF");
        run.shell.targetText.open(run.files.create("OUT/T.TRN"), "OUT/T.TRN");
        DxfImportOptions options;
        options.tarnVersion = version;
        options.textFontCode = textFontCodeForKey('1', version);
        translateDxfToTarnWithOptions(run.shell, settleDxfImportOptions(options));
        const std::string tarn = run.memory.fileBytes("OUT/T.TRN").value_or("");

        EXPECT_EQ(run.strayCreation({"/OUT/T.TRN"}), "");
        EXPECT_TRUE(run.memory.workDirectories().empty());
        ASSERT_FALSE(run.files.directoriesMade().empty()) << "the blocks were not stored";
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string x = std::to_string(201 + i) + ".000000";
            EXPECT_NE(tarn.find("LINE    " + x + ", 0.000000, 0.000000, " + x), std::string::npos)
                << "the block " << escapedBytes(names[i]) << " was not inserted";
        }
        // The drawing has no LAYER table: each layer is added at its first
        // use, with message 25, and nothing else is reported.
        EXPECT_EQ(run.messages, std::vector<int>(names.size(), 25));
    }
}

} // namespace
} // namespace zentrav
