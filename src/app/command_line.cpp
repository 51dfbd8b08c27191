#include "app/command_line.h"

#include "app/unavailable_translators.h"
#include "platform/fatal_io_error.h"
#include "platform/terminal.h"
#include "platform/work_directory.h"
#include "shell/console.h"

#include <algorithm>
#include <charconv>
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
// its key gives: the key's character code minus 59, plus 1 for version D.
DxfImportOptions settleDxfImportOptions(const DxfToTarnAnswers& answers) {
    DxfImportOptions options;
    options.tarnVersion = static_cast<TarnVersion>(answers.tarnVersion);
    options.grouping = answers.tarnVersion != 'A' && !answers.noGroup;
    options.preserveThickness = !answers.noThickness;
    options.remarks = answers.remarks;
    options.textFontCode =
        static_cast<std::int16_t>('0' + answers.font - 59 + (answers.tarnVersion == 'D' ? 1 : 0));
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
    if (rest.empty() || !rest[0].starts_with("--")) {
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
            "  --help, --version        this text; the version\n\n"
            "Names are not case-sensitive; \\ and / both separate directories. A * or ?\n"
            "in the source name translates every matching drawing in turn.\n";
    text += "\n"
            "The scriptable forms run without a terminal and ask nothing; a left-out\n"
            "option is what Enter gives in the dialog (DXF version D, polylines as the\n"
            "version's default, no arc conversion, no view-dependent entities, blend A,\n"
            "1 spline segment), and an option a version does not ask is settled as the\n"
            "dialog settles it (--dims with version D is 3-D; --polylines with version A\n"
            "gives lines).\n"
            "  --dxf-version A|B|C|D    Prior to Version 2.5, 2.5, 2.6/Release 9, Release 10\n"
            "  --dims 2|3|4             2-D; 3-D; 2-D elevated to the start point's height\n"
            "  --polylines, --lines     how dissected arcs and curves are written\n"
            "  --arcs-to-segments       convert the arcs and circles of view 1 too\n"
            "  --view-text              translate text-like entities of other views\n"
            "  --view-drawing           translate drawing entities of other views\n"
            "  --blend A|B|C            as written; text over graphics; graphics over text\n"
            "  --spline-segments 1-5    line segments between spline node points\n"
            "SOURCE and TARGET are paths used as given. A * or ? in the last part of\n"
            "SOURCE translates every match into the directory TARGET, each target named\n"
            "after its source with the other extension. A target appears only when its\n"
            "translation is complete. Numbered messages go to standard error as\n"
            "\"N. text\"; each drawing done gives \"SOURCE -> TARGET: N entities\" on\n"
            "standard output. Exit status: 0 done (warnings included), 1 a file could not\n"
            "be read or written, 2 a bad command line. --dxf-to-tarn is not available in\n"
            "this build.\n";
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

// The directory part of a host path with its "/" ("" when there is none),
// and the last component.
std::string directoryPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string lastComponent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A found source's name with the target's extension in place of its own
// (appended when it has none); lower case when the source's extension is.
std::string targetFileName(const std::string& sourceName, std::string_view extension) {
    const std::size_t dot = sourceName.rfind('.');
    std::string stem =
        dot == std::string::npos || dot == 0 ? sourceName : sourceName.substr(0, dot);
    const std::string sourceExtension =
        dot == std::string::npos || dot == 0 ? std::string() : sourceName.substr(dot + 1);
    const bool lowerCase = !sourceExtension.empty() &&
                           std::none_of(sourceExtension.begin(), sourceExtension.end(),
                                        [](char c) { return c >= 'A' && c <= 'Z'; }) &&
                           std::any_of(sourceExtension.begin(), sourceExtension.end(),
                                       [](char c) { return c >= 'a' && c <= 'z'; });
    std::string result = stem + '.';
    for (const char character : extension) {
        result += lowerCase ? static_cast<char>(character - 'A' + 'a') : character;
    }
    return result;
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

// One drawing of the run.
struct CommandJob {
    std::string source;
    std::string target;
};

// The numbered messages of the translation, one line each, collected and
// written to err in large pieces.
struct MessageLines {
    std::ostream& err;
    std::string pending;

    void add(int number, const std::string& text) {
        pending += std::to_string(number);
        pending += ". ";
        pending += text;
        pending += '\n';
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
// written out and CTRL.VAR deleted.
struct CommandRunGuard {
    ShellState& shell;
    MessageLines& messages;

    ~CommandRunGuard() {
        try {
            messages.flush();
            deleteOptionsFile(shell);
        } catch (...) {
            // Already ending: the run's own status is what matters.
        }
    }
};

// The files of one drawing's job: on every way out, a target still open is
// dropped (its work file goes with the work directory) and a source still
// open is closed.
struct JobFilesGuard {
    ShellState& shell;

    ~JobFilesGuard() {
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

// Translates one drawing; true when it completed and its target is in place.
bool runCommandJob(ShellState& shell,
                   const CommandJob& job,
                   const TarnToDxfOptions& options,
                   const TarnToDxfEntry& translate,
                   MessageLines& messages,
                   std::ostream& out) {
    std::error_code error;
    const fs::file_status status = fs::status(job.source, error);
    if (!fs::exists(status) || fs::is_directory(status)) {
        messages.flush();
        const std::string reason = fs::is_directory(status) ? "Is a directory"
                                   : error                  ? error.message()
                                                            : "No such file or directory";
        reportFailure(messages.err, "open", job.source, reason);
        return false;
    }
    std::unique_ptr<InputStream> source = shell.files.openRead(hostName(job.source));
    if (source == nullptr) {
        messages.flush();
        reportFailure(messages.err, "open", job.source, "cannot be read");
        return false;
    }
    // The target is written in a private directory beside it and moved into
    // place when complete; the directory goes, with anything left in it, on
    // every way out.
    WorkDirectory targetDirectory;
    try {
        targetDirectory.create(shell.files, hostName(job.target));
    } catch (const FatalIoError& failure) {
        messages.flush();
        reportFailure(messages.err, failure.operation, job.target, failure.reason);
        return false;
    }
    std::string workTarget;
    try {
        workTarget = targetDirectory.fileName(lastComponent(job.target));
        std::unique_ptr<OutputStream> target = shell.files.create(workTarget);
        if (target == nullptr) {
            throw FatalIoError("create", job.target, "cannot be created");
        }
        JobFilesGuard files{shell};
        shell.sourceText.open(std::move(source), job.source);
        shell.targetText.open(std::move(target), workTarget);
        shell.sourceName = job.source;
        shell.targetName = job.target;
        shell.problemCount = 0;
        shell.messageRow = 1;
        shell.entityCount = -1;
        translate(shell, options);
        if (shell.entityCount < 0) {
            messages.flush();
            reportFailure(messages.err, "translation", job.source, "it did not complete");
            return false;
        }
        if (shell.targetText.isOpen()) {
            shell.targetText.close();
        }
    } catch (const FatalIoError& failure) {
        messages.flush();
        // The work file stands for the target, the host name for the source.
        std::string file = failure.file;
        if (!workTarget.empty() && file == workTarget) {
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
    // A target that is replaced keeps its permissions.
    const fs::file_status oldTarget = fs::status(job.target, error);
    if (fs::is_regular_file(oldTarget)) {
        fs::permissions(workTarget, oldTarget.permissions(), error);
    }
    fs::rename(workTarget, job.target, error);
    if (error) {
        messages.flush();
        reportFailure(messages.err, "rename", job.target, error.message());
        return false;
    }
    messages.flush();
    out << job.source << " -> " << job.target << ": " << shell.entityCount << " entities\n";
    out.flush();
    return true;
}

int badRequest(std::ostream& err, const std::string& problem) {
    err << "zentrav: " << problem << '\n' << usageText();
    err.flush();
    return STATUS_BAD_COMMAND_LINE;
}

} // namespace

int runTarnToDxfCommand(HostFiles& files,
                        const TranslationRequest& request,
                        const TarnToDxfEntry& translate,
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
            jobs.push_back({sourceDirectory + name, targetDirectory + targetFileName(name, "DXF")});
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

    // A shell without a terminal: no dialog runs, messages are echoed.
    const std::unique_ptr<Terminal> terminal = makeNullTerminal();
    Console console{.terminal = *terminal};
    ShellState shell{.console = console, .files = files};
    MessageLines messages{err, {}};
    shell.messageEcho = [&messages](int number, const std::string& text) {
        messages.add(number, text);
    };
    CommandRunGuard guard{shell, messages};

    int status = STATUS_COMPLETED;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        // Every drawing is translated as the first of a job, with the
        // options given: the same translation the dialog gives.
        shell.menuChoice = jobs.size() > 1 ? 'C' : 'A';
        shell.jobCounter = 1;
        shell.batchMode = i + 1 < jobs.size();
        if (!runCommandJob(shell, jobs[i], request.tarnToDxf, translate, messages, out)) {
            status = STATUS_FILE_FAILED;
        }
    }
    return status;
}

int runDxfToTarnCommand(const TranslationRequest& request, std::ostream& err) {
    err << "zentrav: " << DXF_TO_TARN_UNAVAILABLE << " (" << request.source << " not translated)\n";
    err.flush();
    return STATUS_FILE_FAILED;
}

} // namespace zentrav
