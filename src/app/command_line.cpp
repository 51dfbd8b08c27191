#include "app/command_line.h"

#include "platform/fatal_io_error.h"
#include "platform/terminal.h"
#include "shell/console.h"
#include "shell/job_setup.h"
#include "tarn_writer/text_fonts.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

namespace zentrav {

namespace {

namespace fs = std::filesystem;

CommandLine badCommandLine(std::string problem) {
    CommandLine commandLine;
    commandLine.mode = CommandMode::BadCommandLine;
    commandLine.problem = std::move(problem);
    return commandLine;
}

char upperCase(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                                : character;
}

// ---- the scriptable translations: their options

// The answers given for --tarn-to-dxf, before the dialog's rules settle them.
struct TarnToDxfAnswers {
    char dxfVersion = 'D';
    int dims = 0;       // 2, 3 or 4; 0 when not given
    int polylines = -1; // 1 --polylines, 0 --lines, -1 not given
    bool arcsToSegments = false;
    bool viewText = false;
    bool viewDrawing = false;
    char blend = 'A';
    int splineSegments = 1;
};

// The options the dialog gives for these answers: Release 10 is always
// three-dimensional and never asks; version A never asks for polylines; the
// polyline default is lines for version C and polylines for B and D; the
// dimension question's default is two-dimensional, elevated.
TarnToDxfOptions settleTarnToDxfOptions(const TarnToDxfAnswers& answers) {
    TarnToDxfOptions options;
    options.dxfVersion = answers.dxfVersion;
    if (answers.dxfVersion == 'D') {
        options.outputDims = 3;
    } else {
        options.outputDims = static_cast<std::int16_t>(answers.dims != 0 ? answers.dims : 4);
    }
    if (answers.dxfVersion == 'A') {
        options.usePolylines = false;
    } else if (answers.polylines >= 0) {
        options.usePolylines = answers.polylines == 1;
    } else {
        options.usePolylines = answers.dxfVersion != 'C';
    }
    options.arcsToPolylines = answers.arcsToSegments ? 'Y' : 'N';
    options.translateViewText = answers.viewText;
    options.translateViewDrawing = answers.viewDrawing;
    options.textGraphicsBlend = answers.blend;
    options.splineSegments = static_cast<std::int16_t>(answers.splineSegments);
    return options;
}

// The answers given for --dxf-to-tarn.
struct DxfToTarnAnswers {
    char tarnVersion = 'D';
    bool noGroup = false;
    bool noThickness = false;
    bool remarks = false;
    int font = 1; // 1 Box ... 6 S Bold2
};

// Grouping is not asked for version A (off); the font is held as the code
// its key gives, chosen already, so the translation never asks for it.
DxfImportOptions settleDxfImportOptions(const DxfToTarnAnswers& answers) {
    DxfImportOptions options;
    options.tarnVersion = static_cast<TarnVersion>(answers.tarnVersion);
    options.grouping = answers.tarnVersion != 'A' && !answers.noGroup;
    options.preserveThickness = !answers.noThickness;
    options.remarks = answers.remarks;
    options.textFontCode = textFontCodeForKey('0' + answers.font, options.tarnVersion);
    return options;
}

// The value of an option: one letter of choices (upper-cased), or a number
// from low to high. False when the value is something else.
bool letterValue(const std::string& text, std::string_view choices, char& letter) {
    if (text.size() != 1 || choices.find(upperCase(text[0])) == std::string_view::npos) {
        return false;
    }
    letter = upperCase(text[0]);
    return true;
}

bool numberValue(const std::string& text, int low, int high, int& number) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < low || value > high) {
        return false;
    }
    number = value;
    return true;
}

// The arguments after --tarn-to-dxf or --dxf-to-tarn: options (each at most
// once, a value either as the next argument or after "="), anywhere before
// a "--" that ends them, and exactly two paths.
CommandLine readTranslationRequest(const std::vector<std::string>& arguments) {
    const bool tarnToDxf = arguments[0] == "--tarn-to-dxf";
    TarnToDxfAnswers tarnAnswers;
    DxfToTarnAnswers dxfAnswers;
    std::vector<std::string> paths;
    std::set<std::string> seen;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || !argument.starts_with("--")) {
            paths.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = argument;
        std::string value;
        bool hasValue = false;
        if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasValue = true;
        }
        const std::string_view valued[] = {"--dxf-version",     "--dims",         "--blend",
                                           "--spline-segments", "--tarn-version", "--font"};
        const bool takesValue =
            std::find(std::begin(valued), std::end(valued), name) != std::end(valued);
        if (takesValue && !hasValue) {
            if (i + 1 == arguments.size()) {
                return badCommandLine(name + " needs a value");
            }
            value = arguments[++i];
            hasValue = true;
        } else if (!takesValue && hasValue) {
            return badCommandLine(name + " takes no value");
        }
        const std::string group = name == "--lines" ? "--polylines" : name;
        if (!seen.insert(group).second) {
            return badCommandLine(name == group ? name + " given twice"
                                                : "--polylines and --lines exclude each other");
        }
        bool valid = true;
        if (tarnToDxf && name == "--dxf-version") {
            valid = letterValue(value, "ABCD", tarnAnswers.dxfVersion);
        } else if (tarnToDxf && name == "--dims") {
            valid = numberValue(value, 2, 4, tarnAnswers.dims);
        } else if (tarnToDxf && name == "--polylines") {
            tarnAnswers.polylines = 1;
        } else if (tarnToDxf && name == "--lines") {
            tarnAnswers.polylines = 0;
        } else if (tarnToDxf && name == "--arcs-to-segments") {
            tarnAnswers.arcsToSegments = true;
        } else if (tarnToDxf && name == "--view-text") {
            tarnAnswers.viewText = true;
        } else if (tarnToDxf && name == "--view-drawing") {
            tarnAnswers.viewDrawing = true;
        } else if (tarnToDxf && name == "--blend") {
            valid = letterValue(value, "ABC", tarnAnswers.blend);
        } else if (tarnToDxf && name == "--spline-segments") {
            valid = numberValue(value, 1, 5, tarnAnswers.splineSegments);
        } else if (!tarnToDxf && name == "--tarn-version") {
            valid = letterValue(value, "ABCD", dxfAnswers.tarnVersion);
        } else if (!tarnToDxf && name == "--no-group") {
            dxfAnswers.noGroup = true;
        } else if (!tarnToDxf && name == "--no-thickness") {
            dxfAnswers.noThickness = true;
        } else if (!tarnToDxf && name == "--remarks") {
            dxfAnswers.remarks = true;
        } else if (!tarnToDxf && name == "--font") {
            valid = numberValue(value, 1, 6, dxfAnswers.font);
        } else {
            return badCommandLine("unknown option " + name + " for " + arguments[0]);
        }
        if (!valid) {
            return badCommandLine("bad value for " + name + ": " + value);
        }
    }
    if (paths.size() != 2) {
        return badCommandLine(arguments[0] + " needs SOURCE and TARGET");
    }
    CommandLine commandLine;
    commandLine.mode = tarnToDxf ? CommandMode::TarnToDxf : CommandMode::DxfToTarn;
    commandLine.translation.tarnToDxf = settleTarnToDxfOptions(tarnAnswers);
    commandLine.translation.dxfToTarn = settleDxfImportOptions(dxfAnswers);
    commandLine.translation.source = paths[0];
    commandLine.translation.target = paths[1];
    return commandLine;
}

} // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine commandLine;
    std::size_t next = 0;
    // --drive X=DIR, repeatable, before everything else.
    while (next < arguments.size() && arguments[next] == "--drive") {
        if (next + 1 == arguments.size()) {
            return badCommandLine("--drive needs X=DIR");
        }
        const std::string& mapping = arguments[next + 1];
        const char letter = mapping.empty() ? '\0' : upperCase(mapping[0]);
        if (mapping.size() < 3 || letter < 'A' || letter > 'Z' || mapping[1] != '=') {
            return badCommandLine("--drive needs X=DIR, not " + mapping);
        }
        commandLine.drives[letter] = mapping.substr(2);
        next += 2;
    }
    const std::vector<std::string> rest(arguments.begin() + static_cast<std::ptrdiff_t>(next),
                                        arguments.end());
    if (!rest.empty() && rest[0] == "-h") {
        // The usual short form of --help, never a request letter.
        if (rest.size() > 1) {
            return badCommandLine("-h takes nothing after it");
        }
        commandLine.mode = CommandMode::Help;
        return commandLine;
    }
    if (rest.empty() || !rest[0].starts_with("--")) {
        // "/" separates the request's fields, so a host path would silently
        // become other fields: say how to write it instead.
        for (const std::string& parameter : rest) {
            if (parameter.starts_with('/')) {
                std::string dosPath = parameter;
                std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
                return badCommandLine(
                    parameter +
                    ": in the form A PART1 PART1X, / separates the request, the "
                    "source and the target; write the path as " +
                    dosPath + " (quoted), or use --tarn-to-dxf or --dxf-to-tarn with host paths");
            }
        }
        commandLine.parameters = rest;
        return commandLine;
    }
    // A first argument starting with "--" is an option of the program, not
    // a request letter: a scriptable translation, --help or --version.
    if (rest[0] == "--tarn-to-dxf" || rest[0] == "--dxf-to-tarn") {
        CommandLine translation = readTranslationRequest(rest);
        translation.drives = std::move(commandLine.drives);
        return translation;
    }
    if (rest.size() == 1 && rest[0] == "--help") {
        commandLine.mode = CommandMode::Help;
        return commandLine;
    }
    if (rest.size() == 1 && rest[0] == "--version") {
        commandLine.mode = CommandMode::Version;
        return commandLine;
    }
    if (rest[0] == "--help" || rest[0] == "--version") {
        return badCommandLine(rest[0] + " takes no further arguments");
    }
    return badCommandLine("unknown option " + rest[0]);
}

std::string helpText() {
    std::string text(USAGE_LINE);
    text += '\n';
    text += TARN_TO_DXF_USAGE;
    text += '\n';
    text += DXF_TO_TARN_USAGE;
    text += "\n\n"
            "ZENTRAV translates CAD drawings between TARN (.TRN) and DXF (.DXF) in a\n"
            "full-screen text window of 80 x 25 characters.\n\n"
            "  zentrav                  the main menu: A TARN to DXF, B DXF to TARN, E exit\n"
            "  zentrav A PART1 PART1X   translate PART1.TRN into PART1X.DXF (asks the options)\n"
            "  zentrav B PART1 PART1X   translate PART1.DXF into PART1X.TRN\n"
            "  zentrav A                ask for both names; the request may also be written\n"
            "                           A/PART1/PART1X; a missing name is asked for\n"
            "  --drive X=DIR            drive X: stands for the directory DIR (repeatable,\n"
            "                           before everything else); other letters are the\n"
            "                           current directory\n"
            "  --help, -h, --version    this text; the version\n\n"
            "In this form / separates the request, the source and the target, so the\n"
            "names take \\ between directories: zentrav A 'DWG\\PART1' 'OUT\\PART1'. A host\n"
            "path such as /home/me/a is refused: write it \\home\\me\\a, or use the\n"
            "scriptable forms below, which take host paths. At the name prompts of the\n"
            "full screen both \\ and / separate directories. Names are not\n"
            "case-sensitive. A * or ? in the source name translates every matching\n"
            "drawing in turn, each target named after its source with .DXF (or .TRN).\n";
    text += "\n"
            "The scriptable forms run without a terminal and ask nothing; a left-out\n"
            "option is what Enter gives in the dialog, and an option a version does not\n"
            "ask is settled as the dialog settles it.\n"
            "--tarn-to-dxf (left out: Release 10, polylines as the version's default, no\n"
            "arc conversion, no view-dependent entities, blend A, 1 spline segment;\n"
            "--dims with version D is 3-D, --polylines with version A gives lines):\n"
            "  --dxf-version A|B|C|D    Prior to Version 2.5, 2.5, 2.6/Release 9, Release 10\n"
            "  --dims 2|3|4             2-D; 3-D; 2-D elevated to the start point's height\n"
            "  --polylines, --lines     how dissected arcs and curves are written\n"
            "  --arcs-to-segments       convert the arcs and circles of view 1 too\n"
            "  --view-text              translate text-like entities of other views\n"
            "  --view-drawing           translate drawing entities of other views\n"
            "  --blend A|B|C            as written; text over graphics; graphics over text\n"
            "  --spline-segments 1-5    line segments between spline node points\n"
            "--dxf-to-tarn (left out: TARN version D, grouping except for version A,\n"
            "thickness kept, no remarks, font Box):\n"
            "  --tarn-version A|B|C|D   Version 5.0x, 5.1x, 6.01, 6.02 and later\n"
            "  --no-group               no TARN groups for blocks and polylines\n"
            "  --no-thickness           leave out the entities' thickness\n"
            "  --remarks                REM lines that mark inserts, blocks and polylines\n"
            "  --font 1-6               the text font: Box, Slant, Bold, S Bold, Bold2,\n"
            "                           S Bold2\n"
            "SOURCE and TARGET are host paths used as given. A * or ? in the last part of\n"
            "SOURCE translates every match into the directory TARGET, each target named\n"
            "after its source with .DXF (or .TRN) in place of its extension. A target\n"
            "appears only when its translation is complete; a run reads and writes no\n"
            "CTRL.VAR, so runs may share a directory. Numbered messages go to standard\n"
            "error as \"SOURCE: N. text\". Each drawing done gives one line\n"
            "  \"SOURCE -> TARGET: N entities\"\n"
            "on standard output, N being the count the full screen's summary shows: the\n"
            "statements read from a TARN source, the entities of a DXF source's ENTITIES\n"
            "section. Exit status: 0 done (warnings included), 1 a file could not be read\n"
            "or written, 2 a bad command line.\n";
    return text;
}

std::string usageText() {
    std::string text(USAGE_LINE);
    text += '\n';
    text += TARN_TO_DXF_USAGE;
    text += '\n';
    text += DXF_TO_TARN_USAGE;
    text += '\n';
    return text;
}

// ---- the scriptable translations: running them

namespace {

// A host path as the name the host files resolve to that same path: a
// relative path gets "./" in front, so that a leading "X:" is not taken for
// a drive letter.
std::string hostName(const std::string& path) {
    return path.starts_with('/') ? path : "./" + path;
}

bool hasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

// The directory part of a host path with its "/" ("" when there is none).
std::string directoryPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// True when the two paths name one file: the same file on the host, or the
// same path once made absolute (also when it does not exist yet).
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (fs::equivalent(a, b, error)) {
        return true;
    }
    const fs::path first = fs::weakly_canonical(fs::absolute(a, error), error);
    const fs::path second = fs::weakly_canonical(fs::absolute(b, error), error);
    return !error && first == second;
}

// The translation of one drawing with its options bound.
using BoundTranslation = std::function<void(ShellState& shell)>;

// What differs between the two directions on the scriptable command line.
struct ScriptedDirection {
    BoundTranslation translate;
    std::string_view targetExtension; // "DXF" or "TRN", without the "."
};

// One drawing of the run.
struct CommandJob {
    std::string source;
    std::string target;
};

// Raised when standard output no longer takes the run's lines: the run
// ends, as after any failed write.
struct OutputFailed {
    std::string reason;
};

constexpr int MESSAGE_NO_TEMPORARY_SPACE = 9; // the target lacks what its work files held

// The numbered messages of the translation, one line "SOURCE: N. text"
// each, collected and written to err in large pieces.
struct MessageLines {
    std::ostream& err;
    std::string source{}; // the drawing the messages are about
    std::string pending{};
    bool workFilesFailed = false; // message 9 came in this drawing

    void add(int number, const std::string& text) {
        pending += source;
        pending += ": ";
        pending += std::to_string(number);
        pending += ". ";
        pending += text;
        pending += '\n';
        workFilesFailed = workFilesFailed || number == MESSAGE_NO_TEMPORARY_SPACE;
        if (pending.size() >= TextWriter::BUFFER_SIZE) {
            flush();
        }
    }
    void flush() {
        err << pending;
        err.flush();
        pending.clear();
    }
};

// Whatever way a run ends (completed, failed, interrupted): the messages
// written out.
struct CommandRunGuard {
    MessageLines& messages;

    ~CommandRunGuard() {
        try {
            messages.flush();
        } catch (...) {
            // Already ending: the run's own status is what matters.
        }
    }
};

// The files of one drawing's job: on every way out, a target still pending
// is dropped (an existing target stays as it was) and a source still open
// is closed.
struct JobFilesGuard {
    ShellState& shell;

    ~JobFilesGuard() {
        dropPendingTarget(shell);
        if (shell.targetText.isOpen()) {
            shell.targetText.abandon();
        }
        if (shell.sourceText.isOpen()) {
            shell.sourceText.close();
        }
    }
};

// One line "zentrav: <operation> failed: <file>: <reason>" on err.
void reportFailure(std::ostream& err,
                   std::string_view operation,
                   const std::string& file,
                   const std::string& reason) {
    err << "zentrav: " << operation << " failed: " << file << ": " << reason << '\n';
    err.flush();
}

std::string reasonOf(int error, std::string_view otherwise) {
    return error != 0 ? std::strerror(error) : std::string(otherwise);
}

// Translates one drawing; true when it completed and its target is in place.
bool runCommandJob(ShellState& shell,
                   const CommandJob& job,
                   const ScriptedDirection& direction,
                   MessageLines& messages,
                   std::ostream& out) {
    messages.source = job.source;
    messages.workFilesFailed = false;
    std::error_code error;
    const fs::file_status status = fs::status(job.source, error);
    if (!fs::exists(status) || fs::is_directory(status)) {
        const std::string reason = fs::is_directory(status) ? "Is a directory"
                                   : error                  ? error.message()
                                                            : "No such file or directory";
        reportFailure(messages.err, "open", job.source, reason);
        return false;
    }
    errno = 0;
    std::unique_ptr<InputStream> source = shell.files.openRead(hostName(job.source));
    if (source == nullptr) {
        reportFailure(messages.err, "open", job.source, reasonOf(errno, "cannot be read"));
        return false;
    }
    const std::string target = hostName(job.target);
    std::string temporaryName;
    try {
        JobFilesGuard files{shell};
        // The target's temporary file also proves its directory writable;
        // the translation's work directory goes beside it.
        errno = 0;
        if (!createPendingTarget(shell, target, "." + std::string(direction.targetExtension))) {
            throw FatalIoError("create", target, reasonOf(errno, "cannot be created"));
        }
        temporaryName = shell.pendingTarget.temporaryName;
        // Beside a device (/dev/null) there is no place for work files: they
        // go to the host's temporary directory then.
        shell.workDirectoryNear =
            shell.pendingTarget.inPlace ? (fs::temp_directory_path() / "TARGET").string() : target;
        shell.sourceText.open(std::move(source), job.source);
        shell.sourceName = job.source;
        shell.targetName = job.target;
        shell.problemCount = 0;
        shell.messageRow = 1;
        shell.entityCount = -1;
        direction.translate(shell);
        messages.flush();
        if (shell.entityCount < 0) {
            reportFailure(messages.err, "translation", job.source, "it did not complete");
            return false;
        }
        if (messages.workFilesFailed) {
            // Without its work files the target lacks tables, blocks or
            // shapes: not a translation to put in place.
            reportFailure(messages.err, "translation", job.source,
                          "its work files could not be written beside " + job.target);
            return false;
        }
        if (shell.targetText.isOpen()) {
            shell.targetText.close();
        }
        settleTarget(shell);
    } catch (const FatalIoError& failure) {
        messages.flush();
        // The temporary file and the host names stand for the paths given.
        std::string file = failure.file;
        if ((!temporaryName.empty() && file == temporaryName) || file == target) {
            file = job.target;
        } else if (file == hostName(job.source)) {
            file = job.source;
        }
        reportFailure(messages.err, failure.operation, file, failure.reason);
        return false;
    } catch (const std::exception& failure) {
        // A fault of the program (no memory, a question asked where no
        // terminal is): this drawing fails, its work files go all the same.
        messages.flush();
        reportFailure(messages.err, "translation", job.source, failure.what());
        return false;
    }
    errno = 0;
    out << job.source << " -> " << job.target << ": " << shell.entityCount << " entities\n";
    out.flush();
    if (!out) {
        throw OutputFailed{reasonOf(errno, "the output is closed")};
    }
    return true;
}

int badRequest(std::ostream& err, const std::string& problem) {
    err << "zentrav: " << problem << '\n' << usageText();
    err.flush();
    return STATUS_BAD_COMMAND_LINE;
}

// A found source's name with the target's extension in place of its own
// (appended when it has none). The extension is always in upper case, as
// the full-screen form appends it: lower.trn becomes lower.DXF.
std::string targetFileName(const std::string& sourceName, std::string_view extension) {
    const std::size_t dot = sourceName.rfind('.');
    const std::string stem =
        dot == std::string::npos || dot == 0 ? sourceName : sourceName.substr(0, dot);
    return stem + '.' + std::string(extension);
}

// The run of either direction: each drawing (every match of a wildcard
// source, in name order) translated on its own, in a shell without a
// terminal whose options stay in memory.
int runTranslationCommand(HostFiles& files,
                          const TranslationRequest& request,
                          const ScriptedDirection& direction,
                          std::ostream& out,
                          std::ostream& err) {
    // The jobs: one drawing, or every match of a wildcard in the source's
    // last component, each into the target directory under its own name.
    std::vector<CommandJob> jobs;
    const std::string sourceDirectory = directoryPart(request.source);
    if (hasWildcard(sourceDirectory)) {
        return badRequest(err, "a wildcard may stand only in the last part of SOURCE: " +
                                   request.source);
    }
    std::error_code error;
    const bool targetIsDirectory = fs::is_directory(request.target, error);
    if (hasWildcard(request.source)) {
        if (!targetIsDirectory) {
            return badRequest(err, "TARGET must be a directory when SOURCE holds a wildcard: " +
                                       request.target);
        }
        const std::string targetDirectory =
            request.target.ends_with('/') ? request.target : request.target + '/';
        for (const std::string& name : files.findFiles(hostName(request.source))) {
            jobs.push_back({sourceDirectory + name,
                            targetDirectory + targetFileName(name, direction.targetExtension)});
        }
        if (jobs.empty()) {
            err << "zentrav: no file matches " << request.source << '\n';
            err.flush();
            return STATUS_FILE_FAILED;
        }
    } else {
        if (targetIsDirectory) {
            return badRequest(err, "TARGET is a directory: " + request.target);
        }
        jobs.push_back({request.source, request.target});
    }
    std::set<std::string> targets;
    for (const CommandJob& job : jobs) {
        if (sameFile(job.source, job.target)) {
            return badRequest(err, "SOURCE and TARGET name the same file: " + job.target);
        }
        const fs::path absoluteTarget =
            fs::weakly_canonical(fs::absolute(job.target, error), error);
        if (!targets.insert(absoluteTarget.string()).second) {
            return badRequest(err, "two drawings would be translated into " + job.target);
        }
    }

    // A shell without a terminal: no dialog runs, messages are echoed, and
    // no CTRL.VAR is read, written or deleted.
    const std::unique_ptr<Terminal> terminal = makeNullTerminal();
    Console console{.terminal = *terminal};
    ShellState shell{.console = console, .files = files};
    shell.optionsInMemory = true;
    MessageLines messages{err};
    shell.messageEcho = [&messages](int number, const std::string& text) {
        messages.add(number, text);
    };
    CommandRunGuard guard{messages};

    int status = STATUS_COMPLETED;
    try {
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            // Every drawing is translated as the first of a job, with the
            // options given: the same translation the dialog gives.
            shell.menuChoice = jobs.size() > 1 ? 'C' : 'A';
            shell.jobCounter = 1;
            shell.batchMode = i + 1 < jobs.size();
            if (!runCommandJob(shell, jobs[i], direction, messages, out)) {
                status = STATUS_FILE_FAILED;
            }
        }
    } catch (const OutputFailed& failure) {
        messages.flush();
        reportFailure(err, "write", "standard output", failure.reason);
        return STATUS_FILE_FAILED;
    }
    return status;
}

} // namespace

int runTarnToDxfCommand(HostFiles& files,
                        const TranslationRequest& request,
                        const TarnToDxfEntry& translate,
                        std::ostream& out,
                        std::ostream& err) {
    const ScriptedDirection direction{
        [&](ShellState& shell) { translate(shell, request.tarnToDxf); }, "DXF"};
    return runTranslationCommand(files, request, direction, out, err);
}

int runDxfToTarnCommand(HostFiles& files,
                        const TranslationRequest& request,
                        const DxfToTarnEntry& translate,
                        std::ostream& out,
                        std::ostream& err) {
    const ScriptedDirection direction{
        [&](ShellState& shell) { translate(shell, request.dxfToTarn); }, "TRN"};
    return runTranslationCommand(files, request, direction, out, err);
}

} // namespace zentrav
