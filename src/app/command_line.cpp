/*
 * Reads the program's arguments into a CommandLine and runs the scriptable translations of both
 * directions. readCommandLine takes leading --drive options, then sorts the rest into help,
 * version, the full-screen request or a translation, whose options are gathered as answers and
 * then settled. The two run functions at the end describe their direction and share
 * runTranslationCommand. That one lists the jobs, refuses clashing paths, opens the report, runs
 * the jobs here or through runParallelBatch, and commits the report last. Each finished drawing
 * passes through its deliver function, which writes the lines, keeps the record and settles the
 * exit status.
 */
#include "app/command_line.h"

#include "app/batch_report.h"
#include "app/drawing_job.h"
#include "app/parallel_batch.h"
#include "app/preview_command.h"
#include "app/progress_line.h"
#include "tarn_writer/text_fonts.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zentrav {

namespace {

namespace fs = std::filesystem;

// Starts from a fresh CommandLine, so that drives or options read before the problem was met do
// not reach the caller along with it.
CommandLine badCommandLine(std::string problem) {
    CommandLine commandLine;
    commandLine.mode = CommandMode::BadCommandLine;
    commandLine.problem = std::move(problem);
    return commandLine;
}

// It also caps the number that --jobs 0 takes from the processors.
constexpr int MAX_JOBS = 1024; // the most worker processes --jobs takes

// Changes a to z only and does not ask the locale, so bytes from 0x80 up in a file name stay as
// they are.
char upperCase(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                                : character;
}

// ---- the scriptable translations: their options

// The answers given for --tarn-to-dxf, before the dialog's rules settle them.
struct TarnToDxfAnswers {
    // The starting values are what a left-out option means. Only dims and polylines need a value
    // for "not given", because their defaults depend on the version, which may come later on the
    // command line.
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
    // With nothing given, version D comes out with 3 dimensions and polylines. Version C with
    // --dims 2 comes out with 2 and lines. Version A with --polylines comes out with 4 and lines
    // all the same, and version D with --dims 2 still has 3: an answer to a question the version
    // does not ask is dropped, not refused.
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
    // Held in the negative, as the options are worded, so that false is the default;
    // settleDxfImportOptions turns them round.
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
    // The font number becomes the key's character, 1 giving '1' and 6 giving '6', which holds only
    // for a single digit; numberValue has kept it in 1 to 6. The code depends on the version too,
    // so tarnVersion has to be set before this call.
    options.textFontCode = textFontCodeForKey('0' + answers.font, options.tarnVersion);
    return options;
}

// The value of an option: one letter of choices (upper-cased), or a number
// from low to high. False when the value is something else.
bool letterValue(const std::string& text, std::string_view choices, char& letter) {
    // The size is tested first, so "AB" and an empty value are refused before a character is
    // looked at. On false, letter keeps what it had.
    if (text.size() != 1 || choices.find(upperCase(text[0])) == std::string_view::npos) {
        return false;
    }
    letter = upperCase(text[0]);
    return true;
}

bool numberValue(const std::string& text, int low, int high, int& number) {
    int value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no leading space or "+" and reports overflow as an error. For "3x" it reads
    // 3 but stops before the end, so the comparison with end refuses it; an empty text is an error
    // at once. number is written only when all tests pass.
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
    // arguments[0] is read untested: readCommandLine calls this only when it is one of the two
    // translation options. Everything but --tarn-to-dxf therefore counts as the other direction
    // here.
    const bool tarnToDxf = arguments[0] == "--tarn-to-dxf";
    TarnToDxfAnswers tarnAnswers;
    DxfToTarnAnswers dxfAnswers;
    BatchOptions batch;
    std::vector<std::string> paths;
    // The options met so far, under one name for each group that may appear once: -q is entered as
    // --quiet, and --lines as --polylines.
    std::set<std::string> seen;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!optionsEnded && argument == "-q") {
            if (!seen.insert("--quiet").second) {
                return badCommandLine("-q given twice");
            }
            batch.quiet = true;
            continue;
        }
        // Only a leading "--" makes an option, apart from -q above. A file called -x is taken as a
        // path as it stands, while one called -q or --x has to come after "--".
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
        // The split is at the first "=", so --report=a=b.json gives the value a=b.json.
        if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasValue = true;
        }
        // The options of both directions stand here, so that one of the wrong direction takes its
        // value along first. --tarn-to-dxf --font 2 is then refused further down as an unknown
        // option, and the 2 is not mistaken for a path.
        const std::string_view valued[] = {
            "--dxf-version",  "--dims", "--blend", "--spline-segments",
            "--tarn-version", "--font", "--jobs",  "--report"};
        const bool takesValue =
            std::find(std::begin(valued), std::end(valued), name) != std::end(valued);
        if (takesValue && !hasValue) {
            if (i + 1 == arguments.size()) {
                return badCommandLine(name + " needs a value");
            }
            // The next argument is the value whatever it looks like, also when it starts with
            // "--". Moving i on keeps it from being read again as an option or a path.
            value = arguments[++i];
            hasValue = true;
        } else if (!takesValue && hasValue) {
            return badCommandLine(name + " takes no value");
        }
        // Both names share one entry in seen, so whichever comes second is refused.
        const std::string group = name == "--lines" ? "--polylines" : name;
        if (!seen.insert(group).second) {
            return badCommandLine(name == group ? name + " given twice"
                                                : "--polylines and --lines exclude each other");
        }
        // Options of one direction are tested together with tarnToDxf, so in the other direction
        // they fall through to the last branch and are unknown. A new option that takes a value
        // has to be added to the valued list as well as here.
        bool valid = true;
        if (name == "--jobs") {
            valid = numberValue(value, 0, MAX_JOBS, batch.jobs);
        } else if (name == "--recursive") {
            batch.recursive = true;
        } else if (name == "--skip-existing") {
            batch.skipExisting = true;
        } else if (name == "--report") {
            // An empty name is refused because an empty reportFile means "no report" to
            // runTranslationCommand, which would then drop the option without a word.
            valid = !value.empty();
            batch.reportFile = value;
        } else if (name == "--quiet") {
            batch.quiet = true;
        } else if (tarnToDxf && name == "--dxf-version") {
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
    // Two paths are the least; there may be more. The last one is the target and all before it are
    // sources, in the order given, which is also the order of the jobs.
    if (paths.size() < 2) {
        return badCommandLine(arguments[0] + " needs SOURCE and TARGET");
    }
    CommandLine commandLine;
    commandLine.mode = tarnToDxf ? CommandMode::TarnToDxf : CommandMode::DxfToTarn;
    commandLine.translation.tarnToDxf = settleTarnToDxfOptions(tarnAnswers);
    commandLine.translation.dxfToTarn = settleDxfImportOptions(dxfAnswers);
    // The target is taken off the end before the list is moved away, so that it is not translated
    // as a source.
    commandLine.translation.target = paths.back();
    paths.pop_back();
    commandLine.translation.sources = std::move(paths);
    // 0 asks for one worker per processor and is settled here, so the run gets a real count.
    // sysconf answers -1 when it cannot tell, which gives one worker.
    if (batch.jobs == 0) {
        const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
        batch.jobs = processors > 0 ? static_cast<int>(std::min<long>(processors, MAX_JOBS)) : 1;
    }
    commandLine.translation.batch = std::move(batch);
    return commandLine;
}

} // namespace

// The order of the tests matters. Drives come off the front first, then -h is caught, because the
// test for "no leading --" after it would pass -h on as a request parameter. Only then are the
// options that start with "--" told apart.
CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine commandLine;
    std::size_t next = 0;
    // --drive X=DIR, repeatable, before everything else.
    while (next < arguments.size() && arguments[next] == "--drive") {
        if (next + 1 == arguments.size()) {
            return badCommandLine("--drive needs X=DIR");
        }
        const std::string& mapping = arguments[next + 1];
        // For c=/data the letter is C and the directory /data. The length of at least 3 makes sure
        // something follows the "=", and a letter given twice keeps its last directory.
        const char letter = mapping.empty() ? '\0' : upperCase(mapping[0]);
        if (mapping.size() < 3 || letter < 'A' || letter > 'Z' || mapping[1] != '=') {
            return badCommandLine("--drive needs X=DIR, not " + mapping);
        }
        commandLine.drives[letter] = mapping.substr(2);
        next += 2;
    }
    // The rest starts at the first argument that is not part of a --drive pair. A --drive that
    // comes later reaches readTranslationRequest, which knows no such option.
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
                // For /home/me/a the message suggests \home\me\a. Only a slash at the start is
                // refused, as A/PART1/PART1X is a proper way to write the request.
                std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
                return badCommandLine(
                    parameter +
                    ": in the form A PART1 PART1X, / separates the request, the "
                    "source and the target; write the path as " +
                    dosPath + " (quoted), or use --tarn-to-dxf or --dxf-to-tarn with host paths");
            }
        }
        // mode stays at its default here, and empty parameters are passed on as well: that is the
        // program called with no request.
        commandLine.parameters = rest;
        return commandLine;
    }
    // A first argument starting with "--" is an option of the program, not
    // a request letter: a scriptable translation, --help or --version.
    if (rest[0] == "--tarn-to-dxf" || rest[0] == "--dxf-to-tarn") {
        // The translation is read into its own CommandLine, so the drives gathered above have to
        // be carried over.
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
    // Reached only with something after the option, since the forms standing alone have returned
    // above.
    if (rest[0] == "--help" || rest[0] == "--version") {
        return badCommandLine(rest[0] + " takes no further arguments");
    }
    return badCommandLine("unknown option " + rest[0]);
}

// The ranges and defaults written out here are repeated by hand from the code: 1-6 for --font, 1-5
// for --spline-segments, 2 to 4 for --dims, the letters A to D and A to C. A change to
// readTranslationRequest, to the answers' starting values or to the settle functions has to be
// made here too.
std::string helpText() {
    std::string text(USAGE_LINE);
    text += '\n';
    text += TARN_TO_DXF_USAGE;
    text += '\n';
    text += DXF_TO_TARN_USAGE;
    text += '\n';
    text += BATCH_USAGE;
    text += '\n';
    text += PREVIEW_USAGE;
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
            "or written, 2 a bad command line.\n"
            "\n"
            "Batches (options of both scriptable forms):\n"
            "  SOURCE... TARGET         several sources (files, wildcards, directories)\n"
            "                           into the directory TARGET\n"
            "  --recursive              a directory SOURCE is walked in name order; it\n"
            "                           takes the files ending in .TRN (or .DXF, for\n"
            "                           --dxf-to-tarn) in any case, leaves out names\n"
            "                           beginning with . and does not follow links to\n"
            "                           directories; each target goes under TARGET at its\n"
            "                           source's path below SOURCE, directories made as\n"
            "                           needed\n"
            "  --skip-existing          leave a target that exists and is newer than its\n"
            "                           source: \"SOURCE -> TARGET: skipped\"\n"
            "  --jobs N                 N worker processes side by side (0: one for each\n"
            "                           processor; default 1); the targets are the same\n"
            "                           bytes and the lines come in input order\n"
            "  --report FILE.json       a JSON report: one record per drawing and the\n"
            "                           totals\n"
            "  -q, --quiet              no progress line (it is shown only when standard\n"
            "                           error is a terminal)\n"
            "One drawing failing does not stop the others; the status is the worst.\n"
            "\n"
            "--preview OUT.svg|OUT.png [options] [--size WxH] SOURCE: a picture of the\n"
            "drawing as translated (a DXF source from its entities, a TARN source from its\n"
            "DXF); --preview-both: the source beside its translation at the same scale.\n";
    return text;
}

// The usage lines alone, without the explanations of helpText; badRequest puts them after its
// message.
std::string usageText() {
    std::string text(USAGE_LINE);
    text += '\n';
    text += TARN_TO_DXF_USAGE;
    text += '\n';
    text += DXF_TO_TARN_USAGE;
    text += '\n';
    text += BATCH_USAGE;
    text += '\n';
    text += PREVIEW_USAGE;
    text += '\n';
    return text;
}

// ---- the scriptable translations: running them

namespace {

// A host path as the name the host files resolve to that same path: a
// relative path gets "./" in front, so that a leading "X:" is not taken for
// a drive letter.
std::string hostName(const std::string& path) {
    // X:PART.TRN becomes ./X:PART.TRN, a file with a colon in its name. An absolute path already
    // starts with "/" and needs nothing.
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

// The last component of a host path.
std::string namePart(const std::string& path) {
    // Slashes at the end are dropped first, so that DWG/PART1/ gives PART1 and not an empty name.
    // The loop leaves a lone "/" standing.
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.ends_with('/')) {
        trimmed.pop_back();
    }
    const std::size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// An empty text would become the root directory. listJobs passes only paths that is_directory has
// accepted, which an empty one is not.
std::string withSlash(const std::string& directory) {
    return directory.ends_with('/') ? directory : directory + '/';
}

// Paths made absolute and lexically normal with every symbolic link of an
// existing part resolved, as std::filesystem::weakly_canonical makes them,
// with the resolved directories kept: a batch names thousands of files in
// a few directories, and resolving each path whole cost a system call per
// component per file. Empty when a path cannot be resolved.
class CanonicalPaths {
public:
    // Most files take the short way: their directory is resolved once and looked up after that,
    // and the name is appended. This works because a last component that is no link, or does not
    // exist, cannot lead elsewhere. The results hold for the object's lifetime, so directories
    // must not be moved or relinked while it is in use.
    fs::path of(const std::string& path) {
        std::error_code error;
        if (currentDirectory_.empty()) {
            currentDirectory_ = fs::current_path(error);
            if (error) {
                return {};
            }
        }
        // Not made lexically normal here: "link/.." is where the link leads, up one.
        const fs::path absolute = currentDirectory_ / path;
        const fs::path name = absolute.filename();
        struct stat status {};
        // These cannot be split into a directory and a plain name. A path ending in "/" has an
        // empty filename, "." and ".." stand for directories, and a link leads to another place,
        // so each is resolved whole.
        if (name.empty() || name == "." || name == ".." ||
            (::lstat(absolute.c_str(), &status) == 0 && S_ISLNK(status.st_mode))) {
            const fs::path resolved = fs::weakly_canonical(absolute, error);
            return error ? fs::path() : resolved;
        }
        const auto [directory, fresh] = directories_.try_emplace(absolute.parent_path());
        if (fresh) {
            // A directory that fails is kept as an empty path. Every later file in it then gets
            // the empty answer from the map without a new attempt.
            directory->second = fs::weakly_canonical(directory->first, error);
            if (error) {
                directory->second.clear();
            }
        }
        return directory->second.empty() ? fs::path() : directory->second / name;
    }

private:
    fs::path currentDirectory_;
    std::map<fs::path, fs::path> directories_; // as given, resolved
};

// True when the two paths name one file: the same file on the host, or the
// same path once made canonical (also when it does not exist yet).
bool sameFile(const std::string& a, const std::string& b, CanonicalPaths& canonical) {
    // stat follows links, so a link and the file it leads to compare equal, as do two hard links,
    // which have different canonical paths. The paths themselves are compared only when at least
    // one file is missing, for example a target not made yet.
    struct stat first {};
    struct stat second {};
    const bool firstExists = ::stat(a.c_str(), &first) == 0;
    const bool secondExists = ::stat(b.c_str(), &second) == 0;
    if (firstExists && secondExists) {
        // Two files of the host have two canonical paths.
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    const fs::path firstPath = canonical.of(a);
    // Two paths that could not be resolved are both empty and must not count as the same file,
    // hence the test before the comparison.
    return !firstPath.empty() && firstPath == canonical.of(b);
}

// Raised when standard output no longer takes the run's lines: the run
// ends, as after any failed write.
struct OutputFailed {
    // Thrown by deliver and caught in runTranslationCommand, so that it leaves the serial loop as
    // well as a call into runParallelBatch.
    std::string reason;
};

// One line "zentrav: <operation> failed: <file>: <reason>" on err.
void reportFailure(std::ostream& err,
                   std::string_view operation,
                   const std::string& file,
                   const std::string& reason) {
    err << "zentrav: " << operation << " failed: " << file << ": " << reason << '\n';
    err.flush();
}

// Returns the status so that a caller can write the message and end with one return statement.
int badRequest(std::ostream& err, const std::string& problem) {
    err << "zentrav: " << problem << '\n' << usageText();
    err.flush();
    return STATUS_BAD_COMMAND_LINE;
}

// A found source's name with the target's extension in place of its own
// (appended when it has none). The extension is always in upper case, as
// the full-screen form appends it: lower.trn becomes lower.DXF.
std::string targetFileName(const std::string& sourceName, std::string_view extension) {
    // PART1.TRN gives PART1.DXF, and A.B.TRN gives A.B.DXF, as only the last extension goes. PART1
    // has none and gives PART1.DXF. In .trn the dot is the first character and counts as part of
    // the name, which gives .trn.DXF.
    const std::size_t dot = sourceName.rfind('.');
    const std::string stem =
        dot == std::string::npos || dot == 0 ? sourceName : sourceName.substr(0, dot);
    return stem + '.' + std::string(extension);
}

// True when name ends in "." and extension, in any case.
bool hasExtension(const std::string& name, std::string_view extension) {
    // extension has to be in upper case, since only name's letters are converted. The length test
    // refuses a name that is nothing but the extension, such as .TRN, and keeps the index of the
    // dot from going below 0.
    if (name.size() <= extension.size() + 1 || name[name.size() - extension.size() - 1] != '.') {
        return false;
    }
    for (std::size_t i = 0; i < extension.size(); ++i) {
        if (upperCase(name[name.size() - extension.size() + i]) != extension[i]) {
            return false;
        }
    }
    return true;
}

// The drawings under a directory, for --recursive: its entries in name
// order (byte order), a subdirectory walked where its name stands; the
// files with the source extension taken, names beginning with "." left
// out (hidden files, and the temporary files and work directories of
// runs going on), links to directories not followed, so a walk always
// ends. Each target lies at the source's path below the directory, under
// targetDirectory.
void walkDirectory(const std::string& directory,
                   const std::string& targetDirectory,
                   const ScriptedDirection& direction,
                   std::vector<CommandJob>& jobs,
                   std::vector<std::string>& unreadable) {
    // Both directory texts have to end in "/", as names are appended to them directly. Entries are
    // gathered before they are used, because the host lists a directory in no fixed order.
    std::vector<std::pair<std::string, bool>> entries; // name, is a directory
    std::error_code error;
    fs::directory_iterator iterator(directory, error);
    if (error) {
        // A directory that cannot be opened is noted and the walk goes on elsewhere, so that
        // listJobs can name all of them at once.
        unreadable.push_back(directory + ": " + error.message());
        return;
    }
    for (const fs::directory_entry& entry : iterator) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') {
            continue;
        }
        std::error_code kindError;
        // The directory test follows links, hence the second test for a link. A linked directory
        // then fails the regular-file test below and is left out, whereas a link to a regular file
        // is taken if the link's own name has the extension. A real directory called OLD.TRN is
        // walked, not translated.
        if (entry.is_directory(kindError) && !entry.is_symlink(kindError)) {
            entries.emplace_back(name, true);
        } else if (hasExtension(name, direction.sourceExtension) &&
                   entry.is_regular_file(kindError)) {
            entries.emplace_back(name, false);
        }
    }
    // Names are unique within a directory, so the flag never decides the order. A subdirectory A
    // comes before a file A.TRN, and all its drawings with it, since the shorter name sorts first.
    std::sort(entries.begin(), entries.end());
    for (const auto& [name, isDirectory] : entries) {
        if (isDirectory) {
            // The same name is added on both sides, which rebuilds the source's tree under the
            // target: S/A/P.TRN goes to T/A/P.DXF.
            walkDirectory(directory + name + '/', targetDirectory + name + '/', direction, jobs,
                          unreadable);
        } else {
            jobs.push_back({directory + name,
                            targetDirectory + targetFileName(name, direction.targetExtension),
                            true});
        }
    }
}

// The jobs of the request: one drawing into TARGET, or for a wildcard,
// several sources or a walked directory, every drawing into the directory
// TARGET. Returns -1 when the jobs are listed, else the status to end with
// (a problem already written to err).
int listJobs(HostFiles& files,
             const TranslationRequest& request,
             const ScriptedDirection& direction,
             std::vector<CommandJob>& jobs,
             std::ostream& err) {
    std::error_code error;
    // Asked once, before anything is listed: a single drawing needs a TARGET that is not a
    // directory, every other form needs one that is.
    const bool targetIsDirectory = fs::is_directory(request.target, error);
    const std::string& first = request.sources.front();
    if (!request.batch.recursive) {
        // All sources are checked before the target is, so a forgotten --recursive is named as the
        // problem even when TARGET is wrong as well. Texts with a wildcard are left to findFiles.
        for (const std::string& source : request.sources) {
            if (!hasWildcard(source) && fs::is_directory(source, error)) {
                return badRequest(err, "SOURCE is a directory (--recursive translates the "
                                       "drawings under it): " +
                                           source);
            }
        }
    }
    // Only the first source is looked at, because this serves the case of a single source and the
    // wording of the message below. In the loop each source is tested again.
    const bool walked = request.batch.recursive && fs::is_directory(first, error);
    if (request.sources.size() == 1 && !hasWildcard(first) && !walked) {
        if (hasWildcard(directoryPart(first))) {
            return badRequest(err,
                              "a wildcard may stand only in the last part of SOURCE: " + first);
        }
        if (targetIsDirectory) {
            return badRequest(err, "TARGET is a directory: " + request.target);
        }
        // The one case in which TARGET is the file's own name, so no extension is put in place or
        // appended.
        jobs.push_back({first, request.target, false});
        return -1;
    }
    if (!targetIsDirectory) {
        const std::string why = request.sources.size() > 1 ? "there are several sources"
                                : walked                   ? "SOURCE is a directory"
                                                           : "SOURCE holds a wildcard";
        return badRequest(err, "TARGET must be a directory when " + why + ": " + request.target);
    }
    const std::string targetDirectory = withSlash(request.target);
    std::vector<std::string> unreadable;
    for (const std::string& source : request.sources) {
        const std::string sourceDirectory = directoryPart(source);
        if (hasWildcard(sourceDirectory)) {
            return badRequest(err,
                              "a wildcard may stand only in the last part of SOURCE: " + source);
        }
        if (hasWildcard(source)) {
            // The names found carry no directory, so the one from the source is put back in front.
            // It is the path as the user wrote it, without the "./" of hostName, that later shows
            // in messages and in the report.
            const std::vector<std::string> names = files.findFiles(hostName(source));
            // One pattern without a match ends the whole request, even if other sources have
            // matches; nothing has been translated at this point.
            if (names.empty()) {
                err << "zentrav: no file matches " << source << '\n';
                err.flush();
                return STATUS_FILE_FAILED;
            }
            for (const std::string& name : names) {
                jobs.push_back({sourceDirectory + name,
                                targetDirectory + targetFileName(name, direction.targetExtension),
                                false});
            }
        } else if (request.batch.recursive && fs::is_directory(source, error)) {
            walkDirectory(withSlash(source), targetDirectory, direction, jobs, unreadable);
        } else {
            // The file goes straight into TARGET, whatever directory it comes from: DWG/OLD/P.TRN
            // gives TARGET/P.DXF. Two sources of the same name therefore meet in one target, which
            // runTranslationCommand refuses.
            jobs.push_back(
                {source,
                 targetDirectory + targetFileName(namePart(source), direction.targetExtension),
                 false});
        }
    }
    for (const std::string& problem : unreadable) {
        err << "zentrav: read failed: " << problem << '\n';
    }
    // A walk with gaps does not start a run: the drawings found are dropped as well, since a batch
    // that silently lacks a directory would look complete.
    if (!unreadable.empty()) {
        err.flush();
        return STATUS_FILE_FAILED;
    }
    // Only walked directories can lead here, as a wildcard without a match has ended above and a
    // plain source always adds a job.
    if (jobs.empty()) {
        err << "zentrav: no drawing to translate under " << first << '\n';
        err.flush();
        return STATUS_FILE_FAILED;
    }
    return -1;
}

// Where the run stands, for the progress line.
struct RunProgress {
    // Stays all 0 when no progress is asked for; deliver still adds from it, so it has to have one
    // entry per job either way.
    std::vector<std::uint64_t> sizes{}; // of each job's source
    std::int64_t filesDone = 0;
    std::uint64_t bytesFinished = 0; // sizes of the jobs delivered
    std::uint64_t bytesTotal = 0;
    int passes = 1;

    // The share of a source read, in its bytes.
    std::uint64_t readOf(std::size_t index, std::uint64_t bytesRead) const {
        // A translation reads its source passes times, so the bytes read are measured against size
        // times passes and scaled back. With 1000 bytes, 3 passes and 1500 bytes read the share is
        // 500. The limit keeps reads beyond the expected amount from counting for more than the
        // file's size.
        const std::uint64_t expected = sizes[index] * static_cast<std::uint64_t>(passes);
        return expected == 0 ? 0
                             : std::min(bytesRead, expected) / static_cast<std::uint64_t>(passes);
    }
    ProgressState state(const std::vector<CommandJob>& jobs,
                        const std::vector<RunningJob>& running) const {
        ProgressState state;
        state.filesDone = filesDone;
        state.filesTotal = static_cast<std::int64_t>(jobs.size());
        state.bytesDone = bytesFinished;
        state.bytesTotal = bytesTotal;
        for (const RunningJob& job : running) {
            state.bytesDone += readOf(job.index, job.bytesRead);
        }
        // Only the first running job is named, though the bytes of all of them are counted above.
        if (!running.empty()) {
            const RunningJob& current = running.front();
            state.currentName = jobs[current.index].source;
            const std::uint64_t size = sizes[current.index];
            // Held at 99 while the drawing is running, as reading all of the source does not mean
            // that the target is finished. An empty or unmeasured source shows 0, which also
            // avoids dividing by its size.
            state.currentPercent =
                size == 0 ? 0
                          : static_cast<int>(std::min<std::uint64_t>(
                                99, readOf(current.index, current.bytesRead) * 100 / size));
        }
        return state;
    }
};

// The run of either direction: every drawing translated on its own, one
// after the other or by worker processes, the lines of each in input order.
int runTranslationCommand(HostFiles& files,
                          const TranslationRequest& request,
                          const ScriptedDirection& direction,
                          std::string_view directionName,
                          std::ostream& out,
                          std::ostream& err) {
    // Taken before the listing, so the report's seconds include the search for drawings.
    const auto started = std::chrono::steady_clock::now();
    std::vector<CommandJob> jobs;
    // Statuses to end with are 0 or more; the -1 of listJobs means go on.
    if (const int status = listJobs(files, request, direction, jobs, err); status >= 0) {
        return status;
    }
    std::set<std::string> targets;
    std::error_code error;
    CanonicalPaths canonical;
    for (const CommandJob& job : jobs) {
        // Possible in a batch when a plain source already has the target's extension: PART1.DXF
        // among several sources of --tarn-to-dxf, with its own directory as TARGET, would be
        // written over itself.
        if (sameFile(job.source, job.target, canonical)) {
            return badRequest(err, "SOURCE and TARGET name the same file: " + job.target);
        }
        const fs::path absoluteTarget = canonical.of(job.target);
        // a/PART1.TRN and b/PART1.TRN both lead to PART1.DXF in TARGET, and so do PART1.trn and
        // PART1.TRN in one directory. Refusing here keeps the later one from replacing the
        // earlier, and keeps two workers from writing one target.
        if (!targets.insert(absoluteTarget.string()).second) {
            return badRequest(err, "two drawings would be translated into " + job.target);
        }
    }
    const std::string& reportFile = request.batch.reportFile;
    if (!reportFile.empty()) {
        for (const CommandJob& job : jobs) {
            if (sameFile(reportFile, job.source, canonical) ||
                sameFile(reportFile, job.target, canonical)) {
                return badRequest(err, "the report would replace a drawing: " + reportFile);
            }
        }
    }

    // Lives until the function returns, so each return without a commit, the failed output below
    // included, removes the temporary file through the destructor. It is opened after the checks,
    // so a refused request creates nothing.
    ReportFile report;
    if (!reportFile.empty()) {
        std::string reason;
        if (!report.open(reportFile, reason)) {
            reportFailure(err, "create", reportFile, reason);
            return STATUS_FILE_FAILED;
        }
    }

    // The target's summary is asked for only when there is a report to hold it.
    const DrawingJobOptions options{.skipExisting = request.batch.skipExisting,
                                    .summarizeTarget = !reportFile.empty()};
    ProgressLine progress(err, request.batch.progress, terminalColumns(STDERR_FILENO));
    RunProgress where;
    where.passes = direction.sourcePasses;
    where.sizes.resize(jobs.size());
    // Without a progress line the sizes have no use, and the files are not asked for them. A
    // source whose size cannot be read counts as 0 here and does not stop the run.
    if (request.batch.progress) {
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            const std::uintmax_t size = fs::file_size(jobs[i].source, error);
            where.sizes[i] = error ? 0 : size;
            where.bytesTotal += where.sizes[i];
        }
    }
    // One place for each job from the start, so deliver can store by index and the report stands
    // in input order.
    std::vector<DrawingRecord> records(jobs.size());
    int status = STATUS_COMPLETED;
    // Called once for each finished drawing, by the loop below or by runParallelBatch. The errors
    // go out before the output line, so a drawing's messages stand ahead of its result.
    const auto deliver = [&](std::size_t index, const std::string& errors,
                             DrawingOutcome& outcome) {
        // The line gives way only to lines written on the terminal, and
        // comes back at once with the new count, so that it does not
        // flicker away between two drawings.
        const bool shown = progress.shown();
        if (!errors.empty() || (request.batch.outputOnTerminal && !outcome.outputLine.empty())) {
            progress.clear();
        }
        if (!errors.empty()) {
            err << errors;
            err.flush();
        }
        // One failure fixes the status for the run; nothing sets it back to completed.
        if (outcome.record.status == DrawingStatus::Failed) {
            status = STATUS_FILE_FAILED;
        }
        // The record is moved out, so the tests of status and failure have to come before this
        // line; outputLine is a separate member and can still be read.
        records[index] = std::move(outcome.record);
        ++where.filesDone;
        where.bytesFinished += where.sizes[index];
        if (!outcome.outputLine.empty()) {
            // A stream does not say why it failed. With errno set to 0 first, a value found
            // afterwards comes from this write and not from some earlier call.
            errno = 0;
            out << outcome.outputLine;
            out.flush();
            if (!out) {
                throw OutputFailed{errno != 0 ? std::strerror(errno) : "the output is closed"};
            }
        }
        if (shown) {
            progress.draw(where.state(jobs, {}));
        }
    };

    // At least one, whatever the request holds. A single drawing is translated in this process
    // even with more workers allowed, as there is nothing to share out.
    const std::size_t workers = static_cast<std::size_t>(std::max(1, request.batch.jobs));
    try {
        if (workers > 1 && jobs.size() > 1) {
            ParallelBatch batch;
            batch.workers = workers;
            batch.deliver = deliver;
            // The callbacks hold references to locals of this function, which is enough as long as
            // they are called only during runParallelBatch.
            batch.tick = [&](const std::vector<RunningJob>& running) {
                if (progress.due()) {
                    progress.draw(where.state(jobs, running));
                }
            };
            runParallelBatch(files, jobs, direction, options, batch);
        } else {
            for (std::size_t i = 0; i < jobs.size(); ++i) {
                // New for each drawing, so the count starts at 0. io points to it, so it has to
                // outlive the call of runDrawingJob.
                std::atomic<std::uint64_t> bytesRead{0};
                DrawingJobIo io;
                // Errors are written as they arise here, not collected, which is why deliver is
                // given an empty text for them further down. The progress line is cleared first so
                // that the message does not run into it.
                io.writeErrors = [&](std::string_view lines) {
                    progress.clear();
                    err << lines;
                    err.flush();
                };
                io.bytesRead = &bytesRead;
                io.afterRead = [&] {
                    if (progress.due()) {
                        progress.draw(where.state(jobs, {{i, bytesRead.load()}}));
                    }
                };
                DrawingOutcome outcome = runDrawingJob(files, jobs[i], direction, options, io);
                deliver(i, std::string(), outcome);
                // deliver draws the line again only if it was showing before; this draws it when
                // it is due and was not.
                if (progress.due()) {
                    progress.draw(where.state(jobs, {}));
                }
            }
        }
    } catch (const OutputFailed& failure) {
        // The report is not committed on this way out, and the drawings not yet reached stay
        // untranslated. Those already delivered are not taken back.
        progress.clear();
        reportFailure(err, "write", "standard output", failure.reason);
        return STATUS_FILE_FAILED;
    }
    // The line has to be gone before a failure of the report is written to the same stream.
    progress.clear();
    if (!reportFile.empty()) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::string reason;
        // Reached also when drawings have failed, so the report lists them. If the report itself
        // fails, the status changes but the targets stay.
        if (!report.commit(reportText(records, directionName, seconds), reason)) {
            reportFailure(err, "write", reportFile, reason);
            status = STATUS_FILE_FAILED;
        }
    }
    return status;
}

} // namespace

int runTarnToDxfCommand(HostFiles& files,
                        const TranslationRequest& request,
                        const TarnToDxfEntry& translate,
                        std::ostream& out,
                        std::ostream& err) {
    // Blend B and C read the source a third time: graphics and text apart.
    const int passes = request.tarnToDxf.textGraphicsBlend == 'A' ? 2 : 3;
    // The extensions are the target's and then the source's, in upper case because hasExtension
    // compares against them unconverted. The function holds request and translate by reference, so
    // the direction must not outlive this call.
    const ScriptedDirection direction{
        [&](ShellState& shell) { translate(shell, request.tarnToDxf); }, "DXF", "TRN",
        TargetFormat::Dxf, passes};
    return runTranslationCommand(files, request, direction, "tarn-to-dxf", out, err);
}

int runDxfToTarnCommand(HostFiles& files,
                        const TranslationRequest& request,
                        const DxfToTarnEntry& translate,
                        std::ostream& out,
                        std::ostream& err) {
    // The mirror of the direction above: the extensions change places, and the source is read
    // once, so the progress counts its bytes without scaling.
    const ScriptedDirection direction{
        [&](ShellState& shell) { translate(shell, request.dxfToTarn); }, "TRN", "DXF",
        TargetFormat::Tarn, 1};
    return runTranslationCommand(files, request, direction, "dxf-to-tarn", out, err);
}

} // namespace zentrav
