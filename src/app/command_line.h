#pragma once
// The program's arguments: any leading "--drive X=DIR" options, which map
// drive letters of the drawings' names to host directories, then either the
// interactive request ("A PART1 PART1X", "A/PART1/PART1X", ...) that the
// shell reads, or --help or --version, or a scriptable translation
// (--tarn-to-dxf, --dxf-to-tarn) that runs without a terminal, with the
// dialog's answers given as options.

#include "platform/host_files.h"
#include "shell/options_file.h"
#include "shell/shell_state.h"

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zentrav {

enum class CommandMode {
    Interactive,    // the menu, or the job the parameters request
    Help,           // --help or -h: print the usage and the forms, exit 0
    Version,        // print the version, exit 0
    BadCommandLine, // print the problem and the usage line, exit 2
    TarnToDxf,      // --tarn-to-dxf: translate SOURCE into TARGET without a terminal
    DxfToTarn,      // --dxf-to-tarn: translate SOURCE into TARGET without a terminal
};

// Exit statuses of the scriptable command line.
constexpr int STATUS_COMPLETED = 0;        // every drawing translated (warnings included)
constexpr int STATUS_FILE_FAILED = 1;      // a drawing could not be read or written
constexpr int STATUS_BAD_COMMAND_LINE = 2; // the arguments are wrong (a usage line follows)

// A translation asked for on the scriptable command line: the answers the
// dialog would have been given, already settled by the dialog's rules for
// the chosen version, and the two host paths as given.
// How a run of many drawings goes: the options of both directions that
// are not the dialog's answers.
struct BatchOptions {
    int jobs = 1;              // --jobs: worker processes; 0 given is the number of processors
    bool recursive = false;    // --recursive: a directory source is walked
    bool skipExisting = false; // --skip-existing: a target newer than its source stays
    std::string reportFile{};  // --report: the JSON report's host path; empty: none
    bool quiet = false;        // -q, --quiet: no progress line
    // The progress line may be drawn on the error stream: it is a terminal
    // and -q was not given (main settles this).
    bool progress = false;
    // Standard output is a terminal too, where its lines would run into the
    // progress line: the line is erased before each of them (main settles
    // this).
    bool outputOnTerminal = false;
};

struct TranslationRequest {
    TarnToDxfOptions tarnToDxf{}; // --tarn-to-dxf: blend and spline segments preset too
    DxfImportOptions dxfToTarn{}; // --dxf-to-tarn
    // Host paths; the last component of each may hold * or ?; a directory
    // is walked with --recursive.
    std::vector<std::string> sources{};
    // Host path: the target file of one source, else the directory that
    // takes the targets.
    std::string target{};
    BatchOptions batch{};
};

struct CommandLine {
    CommandMode mode = CommandMode::Interactive;
    std::map<char, std::string> drives;  // upper-case drive letter -> host directory
    std::vector<std::string> parameters; // request letter, source, target for the shell
    std::string problem;                 // what is wrong with a bad command line
    TranslationRequest translation;      // TarnToDxf and DxfToTarn
};

constexpr std::string_view USAGE_LINE =
    "usage: zentrav [--drive X=DIR]... [A|B [SOURCE [TARGET]]] | --help | --version";
// The usage lines of the scriptable forms, printed after USAGE_LINE.
constexpr std::string_view TARN_TO_DXF_USAGE =
    "       zentrav --tarn-to-dxf [--dxf-version A|B|C|D] [--dims 2|3|4] [--polylines|--lines]\n"
    "               [--arcs-to-segments] [--view-text] [--view-drawing] [--blend A|B|C]\n"
    "               [--spline-segments 1-5] [BATCH OPTIONS] SOURCE... TARGET";
constexpr std::string_view DXF_TO_TARN_USAGE =
    "       zentrav --dxf-to-tarn [--tarn-version A|B|C|D] [--no-group] [--no-thickness]\n"
    "               [--remarks] [--font 1-6] [BATCH OPTIONS] SOURCE... TARGET";
constexpr std::string_view BATCH_USAGE =
    "       BATCH OPTIONS: [--jobs N] [--recursive] [--skip-existing]\n"
    "                      [--report FILE.json] [-q]";

// arguments are the program's arguments without the program name.
CommandLine readCommandLine(const std::vector<std::string>& arguments);

// The text --help prints: the usage line and what each form does.
std::string helpText();
// The usage lines printed after a bad command line.
std::string usageText();

// The translation of one drawing with the dialog's answers given, for each
// direction: the shell's source is open, its target created under its
// temporary name, entityCount -1; a completed translation closes both and
// leaves entityCount at 0 or more.
using TarnToDxfEntry = std::function<void(ShellState& shell, const TarnToDxfOptions& options)>;
using DxfToTarnEntry = std::function<void(ShellState& shell, const DxfImportOptions& options)>;

// Runs --tarn-to-dxf (or --dxf-to-tarn) on the host's files, without a
// terminal, the options of the request bound to the translation: each
// drawing (each source in turn: a file, every match of a wildcard in name
// order, with --recursive every .TRN or .DXF file under a directory in name
// order, its target at the same relative path under TARGET; each target
// named after its source with ".DXF" or ".TRN") is written under a
// temporary name in its target's directory, with the translation's work
// directory beside it, and renamed to the target only when its translation
// completes, so a failure or a signal leaves no partial file and an
// existing target untouched. Each run is independent of every other: no
// CTRL.VAR or IO_TEST.DEF is read, written or deleted. Every numbered
// message goes to err as one line "SOURCE: N. text"; each completed drawing
// gives one line "SOURCE -> TARGET: N entities" on out ("SOURCE -> TARGET:
// skipped" for a target --skip-existing leaves). A drawing whose work files
// failed (message 9) is a failure too. With --jobs the drawings are
// translated by worker processes side by side, their lines still in input
// order; with --report the JSON report is written at the end. Returns STATUS_COMPLETED,
// STATUS_FILE_FAILED (also when out no longer takes its lines, which ends
// the run) or STATUS_BAD_COMMAND_LINE (a same-file or wrong-kind target,
// with the problem and the usage on err). Interrupted passes through, after
// the clean-up.
int runTarnToDxfCommand(HostFiles& files,
                        const TranslationRequest& request,
                        const TarnToDxfEntry& translate,
                        std::ostream& out,
                        std::ostream& err);
int runDxfToTarnCommand(HostFiles& files,
                        const TranslationRequest& request,
                        const DxfToTarnEntry& translate,
                        std::ostream& out,
                        std::ostream& err);

} // namespace zentrav
