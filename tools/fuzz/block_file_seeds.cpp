// Seeds for the block file harness: each DXF drawing named on the command
// line is translated to TARN in memory (TARN versions A and D, so that mesh
// edges and mesh faces are both stored), and every block file and mesh work
// file the translation writes is saved into the output directory, behind
// the harness's first byte (0: the whole file at once; 0x80 for the reals
// of a mesh work file). Run by hand: block_file_seeds OUT_DIR DXF...

#include "dxf_reader/dxf_to_tarn.h"
#include "robustness/faulty_files.h"
#include "support/memory_files.h"
#include "support/scripted_terminal.h"
#include "tarn_writer/text_fonts.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    using namespace zentrav;
    namespace fs = std::filesystem;
    if (argc < 3) {
        std::fprintf(stderr, "usage: block_file_seeds OUT_DIR DXF...\n");
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out);
    int written = 0;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::string dxf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (const TarnVersion version : {TarnVersion::A, TarnVersion::D}) {
            ScriptedTerminal terminal;
            MemoryFiles memory;
            FaultyFiles files(memory);
            files.keepBytesOf("*.BLK");
            files.keepBytesOf("*.COL");
            Console console{.terminal = terminal};
            ShellState shell{.console = console, .files = files};
            shell.messageEcho = [](int, const std::string&) {};
            shell.jobCounter = 1;
            shell.optionsInMemory = true;
            memory.putFile("SEED.DXF", dxf);
            shell.sourceText.open(memory.openRead("SEED.DXF"), "SEED.DXF");
            shell.targetText.open(memory.create("SEED.TRN"), "SEED.TRN");
            DxfImportOptions options;
            options.tarnVersion = version;
            options.textFontCode = textFontCodeForKey('1', version);
            try {
                translateDxfToTarnWithOptions(shell, settleDxfImportOptions(options));
            } catch (const std::exception& error) {
                std::fprintf(stderr, "%s: %s\n", argv[i], error.what());
            }
            for (const auto& [name, bytes] : files.keptBytes()) {
                const bool reals = name.ends_with(".COL");
                const fs::path drawing(argv[i]);
                // A golden case's drawing is named after its folder.
                const std::string source = drawing.filename() == "input.dxf"
                                               ? drawing.parent_path().filename().string()
                                               : drawing.stem().string();
                const std::string stem = source + "-" + static_cast<char>(version) + "-" +
                                         fs::path(name).filename().string();
                std::ofstream seed(out / stem, std::ios::binary);
                seed.put(reals ? static_cast<char>(0x80) : '\0');
                seed << bytes;
                ++written;
            }
        }
    }
    std::printf("%d seeds written to %s\n", written, out.c_str());
    return 0;
}
