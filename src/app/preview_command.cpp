/*
 * Draws a picture of a drawing from DXF text: a DXF source is read as it is, while a TARN source
 * is first translated in a private temporary directory. The arguments are read, the kind of source
 * is settled and the options are checked by the translation's reader before any translation
 * starts. Translations run through the ordinary command functions, with their summary line caught
 * so that its count can go into a caption. The picture is built whole in memory and then renamed
 * into place, so a failure on the way leaves an earlier OUT as it was.
 */
#include "app/preview_command.h"

#include "platform/host_files.h"
#include "preview/preview_drawing.h"
#include "preview/preview_render.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zentrav {

namespace {

namespace fs = std::filesystem;

constexpr int DEFAULT_WIDTH = 1200;
constexpr int DEFAULT_HEIGHT = 900;
constexpr std::size_t SNIFF_BYTES = 4096; // what is read to tell DXF from TARN

enum class SourceKind {
    Tarn,
    Dxf,
};

// What the arguments ask for. The defaults stand where --size is absent; options keep their order,
// since an option and its value may be two separate arguments.
struct PreviewRequest {
    bool both = false;
    std::string output;
    ImageFormat format = ImageFormat::Png;
    int width = DEFAULT_WIDTH;
    int height = DEFAULT_HEIGHT;
    std::vector<std::string> options; // the translation's, checked by its own reader
    std::string source;
};

// Changes the ASCII letters only, so the result does not depend on the locale and the bytes of a
// UTF-8 name pass through unchanged.
std::string lowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Gives back the status as well, so that a caller can report and leave in one return statement.
int badCommand(std::ostream& err, const std::string& problem) {
    err << "zentrav: " << problem << '\n' << USAGE_LINE << '\n' << PREVIEW_USAGE << '\n';
    err.flush();
    return STATUS_BAD_COMMAND_LINE;
}

int fileFailed(std::ostream& err, std::string_view operation, const std::string& file,
               const std::string& reason) {
    err << "zentrav: " << operation << " failed: " << file << ": " << reason << '\n';
    err.flush();
    return STATUS_FILE_FAILED;
}

bool readSize(const std::string& text, int& width, int& height) {
    // The first x divides the text: "800x600" gives 800 and 600, while "800x600x2" fails because
    // "600x2" is not a number to its end.
    const std::size_t times = text.find_first_of("xX");
    if (times == std::string::npos) {
        return false;
    }
    const auto number = [](std::string_view digits, int& value) {
        // from_chars skips no blanks and takes no plus sign, and it reports overflow and empty
        // digits as errors. The end must also be reached, so "800 x600" is refused.
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return error == std::errc() && end == digits.data() + digits.size() &&
               value >= PREVIEW_MIN_SIZE && value <= PREVIEW_MAX_SIZE;
    };
    const std::string_view all(text);
    // A good width is stored even when the height then fails, so the sizes are to be used only
    // after true.
    return number(all.substr(0, times), width) && number(all.substr(times + 1), height);
}

// The arguments after --preview or --preview-both: OUT first, SOURCE last,
// --size and the translation's options between.
bool readRequest(const std::vector<std::string>& arguments, PreviewRequest& request,
                 std::string& problem) {
    // The first argument is read without a test, so the list must not be empty; isPreviewCommand
    // returning true ensures that.
    request.both = arguments[0] == "--preview-both";
    if (arguments.size() < 3) {
        problem = arguments[0] + " needs OUT and SOURCE";
        return false;
    }
    request.output = arguments[1];
    const std::string extension = lowerCase(fs::path(request.output).extension().string());
    if (extension != ".svg" && extension != ".png") {
        problem = "OUT must end in .svg or .png: " + request.output;
        return false;
    }
    request.format = extension == ".svg" ? ImageFormat::Svg : ImageFormat::Png;
    request.source = arguments.back();
    // An option in the last place means that SOURCE was left out; without this test the option
    // would be taken for a file name.
    if (request.source.starts_with("--")) {
        problem = arguments[0] + " needs SOURCE last";
        return false;
    }
    bool sizeSeen = false;
    // Starts after OUT and stops before the last argument, which is SOURCE and never an option
    // here.
    for (std::size_t i = 2; i + 1 < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--size" || argument.starts_with("--size=")) {
            std::string value;
            if (argument == "--size") {
                // The value must lie before SOURCE. In "--preview a.png --size b.dxf" i is 2 and
                // the size 4, so b.dxf is not taken as the value.
                if (i + 2 >= arguments.size()) {
                    problem = "--size needs WxH";
                    return false;
                }
                value = arguments[++i];
            } else {
                value = argument.substr(7);
            }
            if (sizeSeen) {
                problem = "--size given twice";
                return false;
            }
            sizeSeen = true;
            if (!readSize(value, request.width, request.height)) {
                problem = "bad value for --size: " + value + " (WxH, each " +
                          std::to_string(PREVIEW_MIN_SIZE) + " to " +
                          std::to_string(PREVIEW_MAX_SIZE) + ")";
                return false;
            }
            continue;
        }
        // Passed on unread: whether it is a known option is found later by readCommandLine, once
        // the kind of source tells which translation's options apply.
        request.options.push_back(argument);
    }
    if (request.source.find_first_of("*?") != std::string::npos) {
        problem = "a preview takes one SOURCE, not a wildcard: " + request.source;
        return false;
    }
    return true;
}

bool readWholeFile(const std::string& path, std::string& text, std::string& reason) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    std::ostringstream bytes;
    // An empty file puts only the string stream into a failed state, not the file, so it is
    // returned as an empty text and counts as read.
    bytes << file.rdbuf();
    if (file.bad()) {
        reason = "cannot be read";
        return false;
    }
    text = std::move(bytes).str();
    return true;
}

// A known extension decides without opening the file; the content is looked at only for other
// names.
SourceKind kindOf(const std::string& source) {
    const std::string extension = lowerCase(fs::path(source).extension().string());
    if (extension == ".trn") {
        return SourceKind::Tarn;
    }
    if (extension == ".dxf") {
        return SourceKind::Dxf;
    }
    std::ifstream file(source, std::ios::binary);
    std::string head(SNIFF_BYTES, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Cut to what was really read, so that the zero bytes filling the rest of the buffer are not
    // judged as content of a short file.
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    // A long first line may be cut: a DXF file's first lines are short.
    return looksLikeDxf(head) || head.starts_with("AutoCAD Binary DXF") ? SourceKind::Dxf
                                                                      : SourceKind::Tarn;
}

// A private directory for the translations of one preview, removed with
// everything in it on every way out.
struct TemporaryDirectory {
    // Empty when no directory could be made. Whoever creates the object must test this before
    // building paths from it.
    std::string path;

    TemporaryDirectory() {
        std::error_code error;
        // With an error set, temp_directory_path gives an empty path, so the pattern built here is
        // then replaced by one under /tmp.
        std::string pattern = (fs::temp_directory_path(error) / "zentrav-preview-XXXXXX").string();
        if (error) {
            pattern = "/tmp/zentrav-preview-XXXXXX";
        }
        // mkdtemp writes the chosen name over the X characters in the pattern itself, and makes
        // the directory accessible to its owner only.
        if (::mkdtemp(pattern.data()) != nullptr) {
            path = pattern;
        }
    }
    ~TemporaryDirectory() {
        if (!path.empty()) {
            // The error code form keeps a failed removal from throwing out of the destructor.
            std::error_code error;
            fs::remove_all(path, error);
        }
    }
    // A copy would remove the same directory a second time, perhaps while the first object is
    // still in use.
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
};

// The count of the line "SOURCE -> TARGET: N entities" a translation gives.
long long countOf(const std::string& line) {
    // The last ": " is the one before the count, so a colon in a path does no harm: "a: b.trn ->
    // c.dxf: 42 entities" gives 42.
    const std::size_t colon = line.rfind(": ");
    long long count = -1;
    if (colon != std::string::npos) {
        const char* begin = line.data() + colon + 2;
        // Without digits at this place count keeps its -1, which callers treat as a failed
        // translation.
        std::from_chars(begin, line.data() + line.size(), count);
    }
    return count;
}

// One translation as --tarn-to-dxf or --dxf-to-tarn runs it; the count of
// its summary line, or -1 when it failed (its reasons on err).
long long translate(bool tarnToDxf, const std::vector<std::string>& options,
                    const std::string& source, const std::string& target,
                    const PreviewTranslations& translations, std::ostream& err, int& status) {
    // Builds the same arguments a user would give, so that options mean here what they mean in a
    // plain translation. The "--" divides the options from the two paths.
    std::vector<std::string> arguments{tarnToDxf ? "--tarn-to-dxf" : "--dxf-to-tarn"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("--");
    arguments.push_back(source);
    arguments.push_back(target);
    const CommandLine commandLine = readCommandLine(arguments);
    if (commandLine.mode == CommandMode::BadCommandLine) {
        status = STATUS_BAD_COMMAND_LINE;
        err << "zentrav: " << commandLine.problem << '\n' << usageText() << PREVIEW_USAGE << '\n';
        err.flush();
        return -1;
    }
    const std::unique_ptr<HostFiles> files = makeHostFiles();
    // The summary is caught here and not shown, as the preview prints a line of its own; the
    // messages still go to err.
    std::ostringstream summary;
    status = tarnToDxf ? runTarnToDxfCommand(*files, commandLine.translation,
                                             translations.tarnToDxf, summary, err)
                       : runDxfToTarnCommand(*files, commandLine.translation,
                                             translations.dxfToTarn, summary, err);
    // The result can be -1 with a completed status, when the summary holds no count. Callers must
    // therefore test the result and not the status alone.
    return status == STATUS_COMPLETED ? countOf(summary.str()) : -1;
}

// Each part brings its own leading "; ", so the text can be added straight to a caption and is
// empty when there is nothing to tell. Two kinds left out and a cut give "; not drawn: A 2 B 1;
// cut at the preview's bounds".
std::string notes(const PreviewDrawing& drawing) {
    std::string text;
    if (!drawing.notDrawn.empty()) {
        text += "; not drawn:";
        for (const auto& [kind, count] : drawing.notDrawn) {
            text += " " + kind + " " + std::to_string(count);
        }
    }
    if (drawing.droppedPrimitives > 0) {
        text += "; " + std::to_string(drawing.droppedPrimitives) + " beyond the coordinates";
    }
    if (drawing.cut) {
        text += "; cut at the preview's bounds";
    }
    if (!drawing.problem.empty()) {
        text += "; read up to " + drawing.problem;
    }
    return text;
}

// Writes the bytes under a temporary name beside path, then renames it.
bool writeOutput(const std::string& path, const std::string& bytes, std::string& reason) {
    const fs::path target(path);
    // The temporary file must be in the target's own directory, because rename cannot move a file
    // between file systems. A bare "out.svg" has no parent path and uses the current directory.
    const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temporary = (directory / ".zentrav-XXXXXX").string();
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        reason = std::strerror(errno);
        return false;
    }
    // The mask can be read only by setting it, so it is put back at once. mkstemp makes the file
    // for its owner alone; with a mask of 022 the picture gets the usual 0644 instead.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from what was taken; a call
        // interrupted by a signal is simply repeated.
        const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            // The reason is taken before close and unlink, as either may change errno.
            reason = std::strerror(errno);
            ::close(descriptor);
            ::unlink(temporary.c_str());
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    // Some write errors show only at close, so the rename is done only after close succeeds;
    // otherwise an incomplete picture could replace a good one.
    if (::close(descriptor) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
        reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string baseName(const std::string& path) {
    return fs::path(path).filename().string();
}

// Names the files in the temporary directory and the target in captions: "a/plan.trn" gives
// "plan". A name such as ".trn" has itself as its stem, and PREVIEW is used instead.
std::string stemOf(const std::string& path) {
    const std::string stem = fs::path(path).stem().string();
    return stem.empty() || stem.starts_with('.') ? "PREVIEW" : stem;
}

} // namespace

bool isPreviewCommand(const std::vector<std::string>& arguments) {
    return !arguments.empty() && (arguments[0] == "--preview" || arguments[0] == "--preview-both");
}

int runPreviewCommand(const std::vector<std::string>& arguments,
                      const PreviewTranslations& translations,
                      std::ostream& out,
                      std::ostream& err) {
    PreviewRequest request;
    std::string problem;
    if (!readRequest(arguments, request, problem)) {
        return badCommand(err, problem);
    }
    std::error_code error;
    // The error code form does not throw for a missing file; the status it returns then fails the
    // exists test.
    const fs::file_status sourceStatus = fs::status(request.source, error);
    if (!fs::exists(sourceStatus) || fs::is_directory(sourceStatus)) {
        return fileFailed(err, "open", request.source,
                          fs::is_directory(sourceStatus) ? "Is a directory"
                                                         : "No such file or directory");
    }
    const SourceKind kind = kindOf(request.source);
    // The options are the translation's own, checked by its reader even
    // where the picture needs no translation.
    std::vector<std::string> check{kind == SourceKind::Tarn ? "--tarn-to-dxf" : "--dxf-to-tarn"};
    check.insert(check.end(), request.options.begin(), request.options.end());
    check.insert(check.end(), {"--", request.source, "TARGET"});
    if (const CommandLine options = readCommandLine(check);
        options.mode == CommandMode::BadCommandLine) {
        return badCommand(err, options.problem);
    }
    // Lives until the function returns, so each return below removes the translated files, and
    // everything needed from them must be read before that.
    TemporaryDirectory work;
    if (work.path.empty()) {
        return fileFailed(err, "create", "temporary directory", std::strerror(errno));
    }
    const std::string stem = stemOf(request.source);
    int status = STATUS_COMPLETED;
    // The panels of the picture are given the addresses of these two, so they must outlive the
    // rendering.
    PreviewDrawing left;
    PreviewDrawing right;
    std::string leftCaption;
    std::string rightCaption;
    std::string reason;
    if (kind == SourceKind::Tarn) {
        const std::string dxfPath = work.path + "/" + stem + ".DXF";
        const long long statements =
            translate(true, request.options, request.source, dxfPath, translations, err, status);
        if (statements < 0) {
            // A completed status with no count must not leave as success, so it is turned into a
            // failure.
            return status == STATUS_COMPLETED ? STATUS_FILE_FAILED : status;
        }
        std::string dxfText;
        if (!readWholeFile(dxfPath, dxfText, reason)) {
            return fileFailed(err, "open", dxfPath, reason);
        }
        left = readPreviewDrawing(dxfText);
        const std::string read = std::to_string(statements) + " statements read";
        const std::string written = std::to_string(left.entityCount) + " DXF entities written";
        if (request.both) {
            leftCaption = baseName(request.source) + " (TARN source): " + read + notes(left);
            // The source has no picture of its own apart from its DXF, so both panels show the
            // same drawing; the notes stand under the left one only.
            right = left;
            rightCaption = stem + ".DXF (target): " + written;
        } else {
            leftCaption = baseName(request.source) + ": " + read + ", " + written + notes(left);
        }
    } else {
        std::string dxfText;
        if (!readWholeFile(request.source, dxfText, reason)) {
            return fileFailed(err, "open", request.source, reason);
        }
        left = readPreviewDrawing(dxfText);
        // Binary DXF is recognised by kindOf so that it ends here with the DXF reader's reason. It
        // is refused outright, unlike a text file that can be read part of the way.
        if (dxfText.starts_with("AutoCAD Binary DXF")) {
            return fileFailed(err, "preview", request.source, left.problem);
        }
        if (!left.problem.empty()) {
            // What could be read is drawn.
            err << "zentrav: " << request.source << ": the preview stops at " << left.problem
                << '\n';
        }
        leftCaption = baseName(request.source) + (request.both ? " (DXF source): " : ": ") +
                      std::to_string(left.entityCount) + " entities" + notes(left);
        if (request.both) {
            const std::string tarnPath = work.path + "/" + stem + ".TRN";
            const long long entities =
                translate(false, request.options, request.source, tarnPath, translations, err, status);
            if (entities < 0) {
                return status == STATUS_COMPLETED ? STATUS_FILE_FAILED : status;
            }
            // The TARN target drawn from the DXF it translates back to; the
            // messages of that reading are about a file of our own: dropped.
            const std::string backPath = work.path + "/" + stem + ".BACK.DXF";
            std::ostringstream dropped;
            int backStatus = STATUS_COMPLETED;
            const long long statements =
                translate(true, {}, tarnPath, backPath, translations, dropped, backStatus);
            std::string backText;
            if (statements < 0 || !readWholeFile(backPath, backText, reason)) {
                return fileFailed(err, "translation", tarnPath,
                                  "the TARN target could not be read back to DXF");
            }
            right = readPreviewDrawing(backText);
            rightCaption = stem + ".TRN (target): " + std::to_string(statements) +
                           " statements, drawn from their " + std::to_string(right.entityCount) +
                           " DXF entities" + notes(right);
        }
    }
    PreviewPicture picture;
    picture.width = request.width;
    picture.height = request.height;
    picture.title = baseName(request.source);
    picture.panels.push_back({&left, leftCaption});
    if (request.both) {
        picture.panels.push_back({&right, rightCaption});
    }
    std::string bytes;
    try {
        // Rendered before the output is touched, so an exception leaves no file behind.
        bytes = renderPreview(picture, request.format);
    } catch (const std::exception& failure) {
        return fileFailed(err, "preview", request.output, failure.what());
    }
    if (!writeOutput(request.output, bytes, reason)) {
        return fileFailed(err, "write", request.output, reason);
    }
    out << request.source << " -> " << request.output << ": "
        << left.primitives.size() + (request.both ? right.primitives.size() : 0)
        << " primitives drawn\n";
    out.flush();
    // Tested after the flush, which is where a closed output shows. The picture is already in
    // place even when this reports a failure.
    return out ? STATUS_COMPLETED : STATUS_FILE_FAILED;
}

// Every failure, from making the directory to reading the result, gives the same empty string, so
// a caller cannot tell the causes apart.
std::string tarnFileAsDxf(const std::string& tarnPath, const TarnToDxfEntry& translate) {
    TemporaryDirectory work;
    if (work.path.empty()) {
        return {};
    }
    const std::string target = work.path + "/PREVIEW.DXF";
    const CommandLine commandLine = readCommandLine({"--tarn-to-dxf", "--", tarnPath, target});
    if (commandLine.mode != CommandMode::TarnToDxf) {
        return {};
    }
    const std::unique_ptr<HostFiles> files = makeHostFiles();
    std::ostringstream summary;
    std::ostringstream messages;
    if (runTarnToDxfCommand(*files, commandLine.translation, translate, summary, messages) !=
        STATUS_COMPLETED) {
        return {};
    }
    std::string text;
    std::string reason;
    // The text is in memory before the directory and its file are removed on return.
    return readWholeFile(target, text, reason) ? text : std::string();
}

} // namespace zentrav
