/*
 * Carries one translation job from the chosen menu letter to an open source stream and a created
 * target stream, and later puts that target in place or discards it. Set-up runs in a fixed order:
 * probe the default prefix, find and open the source, then name and create the target, since an
 * unnamed target borrows the source's name. All steps share ShellState; its names, paths and
 * jobCounter carry over from job to job in a batch. An abandoned set-up is signalled to the main
 * loop by menuChoice 'F'. Once the translator is done, settleTarget or, after an exception,
 * dropPendingTarget consumes pendingTarget.
 */
#include "shell/job_setup.h"

#include "platform/fatal_io_error.h"
#include "shell/console.h"
#include "shell/messages.h"
#include "shell/screens.h"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace zentrav {

namespace {

constexpr int BACKSPACE_KEY = 8;
constexpr int DELETE_KEY = 127; // what many terminals send for Backspace
constexpr int ENTER_KEY = 13;
constexpr int LINE_FEED_KEY = 10; // Enter on a terminal that sends line feeds
constexpr int FUNCTION_KEY_PREFIX = 0;
constexpr int LAST_IGNORED_KEY =
    '#'; // blank, "!", the double quote and "#" are not name characters
constexpr std::size_t MAX_NAME_LENGTH = 79;
// One more than MAX_NAME_LENGTH: the last typed key ends the entry and is shown but not stored.
constexpr int MAX_TYPED_KEYS = 80;
constexpr int NAME_ROW = 8;
constexpr int WINDOW_COLUMNS = 80;
// Follows from the prompt widths: 18 characters from column 1, then 7 for the extension such as
// "(.TRN) ", so typing starts at 1 + 18 + 7 = 26. The target prompt starts at 41 and gives 66.
// Change a prompt and its column together.
constexpr int SOURCE_NAME_COLUMN = 26;
constexpr int TARGET_NAME_COLUMN = 66;
constexpr std::string_view WRITABILITY_TEST_FILE = "IO_TEST.DEF";
constexpr std::string_view SEPARATORS = "\\/:";
// Under the drive question: how letters reach directories, and the way out.
constexpr std::string_view DRIVE_LETTERS_NOTE = "--drive X=DIR maps a letter. Esc: menu";
static_assert(DRIVE_LETTERS_NOTE.size() <= 39);

// What differs between the two directions of translation.
struct JobDirection {
    std::string_view sourceExtension; // appended to the source name
    std::string_view targetExtension; // appended to the target name
    int inputMark = NO_FORMAT_MARK;   // format column marked on the input side
    int outputMark = NO_FORMAT_MARK;  // format column marked on the output side
    std::string_view title;           // after "ZENTRAV " in the input window
};

constexpr JobDirection TARN_TO_DXF = {".TRN", ".DXF", TARN_FORMAT_MARK, DXF_FORMAT_MARK,
                                      "(TARN-to-DXF Translator)"};
constexpr JobDirection DXF_TO_TARN = {".DXF", ".TRN", DXF_FORMAT_MARK, TARN_FORMAT_MARK,
                                      "(DXF-to-TARN Translator)"};

// 'C' and 'D' are the batch forms of 'A' and 'B' and share their directions. The result refers to
// a constant, so a caller may keep it while menuChoice changes from 'A' to 'C' or to 'F'. Any
// letter outside A to D fails the assertion.
const JobDirection& directionOf(char menuChoice) {
    assert(menuChoice >= 'A' && menuChoice <= 'D');
    return menuChoice == 'A' || menuChoice == 'C' ? TARN_TO_DXF : DXF_TO_TARN;
}

bool isEscape(const std::string& name) {
    return name.size() == 1 && name[0] == ShellState::ESCAPE_KEY;
}

// Ends the set-up without a job: Esc at a prompt, or a batch that has no
// further drawing.
void abandonJob(ShellState& shell) {
    shell.batchMode = false;
    shell.menuChoice = 'F';
    if (shell.sourceText.isOpen()) {
        shell.sourceText.close();
    }
}

// The name of a found drawing without its extension.
std::string withoutExtension(const std::string& foundName) {
    std::string name = foundName;
    removeExtension(name);
    return name;
}

// Creates and deletes IO_TEST.DEF under the default prefix until that
// works, asking for another drive after each failure. False when the user
// left the drive question with Esc.
bool testDefaultDrive(ShellState& shell) {
    while (true) {
        // The prefix is read afresh on each pass because designateDefaultDrive replaces it. It is
        // empty at program start, which makes the first probe a plain IO_TEST.DEF.
        const std::string testName = shell.defaultPrefix + std::string(WRITABILITY_TEST_FILE);
        std::unique_ptr<OutputStream> stream = shell.files.create(testName);
        if (stream != nullptr) {
            stream->close();
            shell.files.remove(testName);
            return true;
        }
        if (!designateDefaultDrive(shell)) {
            return false;
        }
    }
}

// Asks for (or takes the given) source name until a drawing matches it.
// Returns the found name, or nothing when the set-up was abandoned.
std::optional<std::string> findSourceDrawing(ShellState& shell, const JobDirection& direction) {
    Console& console = shell.console;
    while (true) {
        selectWindow(console, 2);
        // A name from the command line or from the previous job of a batch skips the prompt. Every
        // path that has to ask again therefore empties sourceName first.
        if (shell.sourceName.empty()) {
            writeAt(console, "Source file name: ", LIGHT_RED, 1, NAME_ROW, WHITE);
            writeAt(console, "(" + std::string(direction.sourceExtension) + ") ", WHITE, 19,
                    NAME_ROW, WHITE);
            editName(shell, shell.sourceName, SOURCE_NAME_COLUMN);
        }
        if (isEscape(shell.sourceName)) {
            abandonJob(shell);
            return std::nullopt;
        }
        // The order matters. The extension is stripped and the direction's own appended further
        // down, so for TARN input "PART", "PART.TRN" and "PART.DXF" all look for "PART.TRN".
        // checkSourceName compares the name with the path, so splitPath must run before it and the
        // extension must still be off.
        removeExtension(shell.sourceName);
        splitPath(shell.sourceName, shell.sourcePath);
        checkSourceName(shell);
        if (!shell.sourceName.empty()) {
            shell.sourceName += direction.sourceExtension;
        }
        // Moves 'A' to 'C' and 'B' to 'D' once. Later jobs of the batch arrive here with 'C' or
        // 'D' already set; adding 2 again would turn 'C' into 'E', the letter that ends the
        // program.
        if (shell.batchMode && (shell.menuChoice == 'A' || shell.menuChoice == 'B')) {
            shell.menuChoice = static_cast<char>(shell.menuChoice + 2);
        }
        if (shell.sourceName.empty()) {
            continue;
        }
        // Matches come in name order; a batch takes the one after the
        // jobCounter drawings already started.
        const std::vector<std::string> matches = shell.files.findFiles(shell.sourceName);
        if (matches.empty()) {
            reportMessage(shell, 13, shell.sourceName, " ");
            listOrDeleteFiles(shell, 'D', "*" + std::string(direction.sourceExtension));
            // Without this the next pass would repeat the same failing search instead of asking.
            shell.sourceName.clear();
            continue;
        }
        // This is how a batch ends: with three matches, jobCounter values 0, 1 and 2 pick a
        // drawing and 3 abandons the set-up. sourceName keeps its "*" throughout, so the next job
        // can search again.
        if (shell.jobCounter < 0 || static_cast<std::size_t>(shell.jobCounter) >= matches.size()) {
            abandonJob(shell);
            return std::nullopt;
        }
        return matches[static_cast<std::size_t>(shell.jobCounter)];
    }
}

void openSourceDrawing(ShellState& shell, const std::string& foundName) {
    const std::string fileName = shell.sourcePath + foundName;
    if (shell.sourceText.isOpen()) {
        shell.sourceText.close();
    }
    // Cleared first so that an error left by an earlier call is not reported as the reason; a
    // failure that sets no errno gets the fallback text instead.
    errno = 0;
    std::unique_ptr<InputStream> stream = shell.files.openRead(fileName);
    if (stream == nullptr) {
        const int error = errno;
        throw FatalIoError("open", fileName, error != 0 ? std::strerror(error) : "cannot be read");
    }
    shell.sourceText.open(std::move(stream), fileName);
}

// Asks for (or derives) the target name and creates the target file, asking
// again after each failure. Returns false when the set-up was abandoned.
bool createTargetFile(ShellState& shell,
                      const JobDirection& direction,
                      const std::string& foundName) {
    Console& console = shell.console;
    int retry = 0;
    do {
        selectWindow(console, 2);
        writeAt(console, " ", WHITE, 1, 9, WHITE);
        // Later drawings of a batch keep the first drawing's target path.
        if (shell.jobCounter == 0 || retry != 0) {
            splitPath(shell.targetName, shell.targetPath);
            if (shell.targetName.empty()) {
                writeAt(console, "Target file name: ", LIGHT_RED, 41, NAME_ROW, WHITE);
                writeAt(console, "(" + std::string(direction.targetExtension) + ") ", WHITE, 59,
                        NAME_ROW, WHITE);
                editName(shell, shell.targetName, TARGET_NAME_COLUMN);
                if (!isEscape(shell.targetName)) {
                    splitPath(shell.targetName, shell.targetPath);
                }
            }
            if (!isEscape(shell.targetName)) {
                // A path with a ":" already names its drive. Otherwise the default prefix goes in
                // front: with prefix "B:", the path "OUT/" becomes "B:OUT/".
                if (shell.targetPath.find(':') == std::string::npos) {
                    shell.targetPath.insert(0, shell.defaultPrefix);
                }
                // Leaves the bare name, because the path and the extension are put back separately
                // below. A batch needs no such trimming, as its name is replaced whole.
                if (!shell.batchMode) {
                    const std::size_t lastSeparator = shell.targetName.find_last_of(SEPARATORS);
                    if (lastSeparator != std::string::npos) {
                        shell.targetName.erase(0, lastSeparator + 1);
                    }
                    removeExtension(shell.targetName);
                }
            }
        }
        if (isEscape(shell.targetName)) {
            abandonJob(shell);
            return false;
        }
        // Enter on an empty entry arrives as "*"; removing the star leaves an empty name, which
        // then falls back to the source drawing's name.
        checkTargetName(shell);
        if (shell.targetPath == "*") {
            // In a do-while loop, continue goes to the condition at the bottom, so retry must be
            // set first or the loop would end as if the target existed. A lone "*" cannot be
            // mistaken for a typed path, since splitPath's paths end in a separator.
            retry = 1;
            continue;
        }
        // In a batch the typed target contributes only its path: every
        // target is named after its source drawing.
        if (shell.batchMode || shell.targetName.empty()) {
            shell.targetName = withoutExtension(foundName);
        }
        shell.targetName += direction.targetExtension;
        writeAt(console, "Target file: ", LIGHT_RED, 41, NAME_ROW, WHITE);
        writeAt(console, shell.targetName, WHITE, 54, NAME_ROW, WHITE);
        writeAt(console, " ", WHITE, 1, 9, WHITE);
        shell.targetName = shell.targetPath + shell.targetName;

        if (!createPendingTarget(shell, shell.targetName, direction.targetExtension)) {
            retry = 1;
            reportMessage(shell, 14, shell.targetName, " ");
            // An empty name brings the prompt back on the next pass, even in the middle of a
            // batch, where a new path can then be typed.
            shell.targetName.clear();
        } else {
            retry = 0;
            if (!shell.targetPath.empty()) {
                writeAt(console, "Target path: ", LIGHT_RED, 1, 11, WHITE);
                writeAt(console, shell.targetPath, WHITE, 14, 11, WHITE);
            }
        }
    } while (retry != 0);
    return true;
}

} // namespace

void setUpTranslationJob(ShellState& shell) {
    Console& console = shell.console;
    selectWindow(console, 1);
    // jobCounter is still negative only when the program started without a valid request, so the
    // about screen appears before the first job chosen from the menu and not again.
    if (shell.jobCounter < 0) {
        showAboutScreen(shell);
        shell.jobCounter = 0;
    }
    const JobDirection& direction = directionOf(shell.menuChoice);
    selectWindow(console, 1);
    clearWindow(console);
    // The output format stays unmarked until the source is open; the second call below adds it.
    drawJobHeader(shell, direction.inputMark, NO_FORMAT_MARK);
    writeAt(console, "INPUT WINDOW:", WHITE, 1, 13, WHITE);
    writeAt(console, "ERROR/WARNING WINDOW:", WHITE, 41, 13, WHITE);
    writeAt(console, " ", WHITE, 9, 8, WHITE);

    if (!testDefaultDrive(shell)) {
        abandonJob(shell);
        return;
    }

    const std::optional<std::string> found = findSourceDrawing(shell, direction);
    if (!found) {
        return;
    }
    const std::string& foundName = *found;
    openSourceDrawing(shell, foundName);
    selectWindow(console, 2);
    drawJobHeader(shell, direction.inputMark, direction.outputMark);
    writeAt(console, "Source file: ", LIGHT_RED, 1, NAME_ROW, WHITE);
    writeAt(console, foundName, WHITE, 14, NAME_ROW, WHITE);
    if (!shell.sourcePath.empty()) {
        writeAt(console, "Source path: ", LIGHT_RED, 1, 10, WHITE);
        writeAt(console, shell.sourcePath, WHITE, 14, 10, WHITE);
    }

    // The result can be ignored: on failure abandonJob has already set menuChoice to 'F', which
    // the main loop tests before it runs a translator.
    createTargetFile(shell, direction, foundName);
}

bool createPendingTarget(ShellState& shell, const std::string& name, std::string_view extension) {
    if (shell.files.isSpecialFile(name)) {
        // A device or a pipe (/dev/null, /dev/full, /dev/stdout) takes the
        // bytes as they come: a file renamed over it would replace the
        // device, and removing it would delete the device.
        std::unique_ptr<OutputStream> stream = shell.files.create(name);
        if (stream == nullptr) {
            return false;
        }
        shell.targetText.open(std::move(stream), name);
        // Both names are the same, so matching a failure or an open stream against temporaryName
        // still works; the inPlace flag is what keeps the device from being renamed or removed.
        shell.pendingTarget = {name, name, true};
        return true;
    }
    std::string temporaryName;
    std::unique_ptr<OutputStream> stream =
        shell.files.createTemporary(name, extension, temporaryName);
    if (stream == nullptr) {
        return false;
    }
    shell.targetText.open(std::move(stream), temporaryName);
    shell.pendingTarget = {temporaryName, name};
    return true;
}

void settleTarget(ShellState& shell) {
    // Taking the record out before acting makes settling a one-time step. If the rename below
    // throws, the main loop's guard calls dropPendingTarget, which then finds nothing to do.
    const PendingTarget pending = std::exchange(shell.pendingTarget, {});
    if (pending.temporaryName.empty() || pending.inPlace) {
        return;
    }
    // The main loop sets entityCount to -1 before each translation, so a translator that never
    // reports a count is treated as incomplete.
    if (shell.entityCount < 0) {
        // Cancelled or incomplete; a translator may have removed it already.
        shell.files.remove(pending.temporaryName);
        return;
    }
    errno = 0;
    if (!shell.files.rename(pending.temporaryName, pending.name)) {
        // Saved before the removal, which may change errno.
        const int error = errno;
        shell.files.remove(pending.temporaryName);
        throw FatalIoError("rename", pending.name,
                           error != 0 ? std::strerror(error) : "cannot be put in place");
    }
}

void dropPendingTarget(ShellState& shell) noexcept {
    const PendingTarget pending = std::exchange(shell.pendingTarget, {});
    if (pending.temporaryName.empty()) {
        return;
    }
    // The stream is given up before its file is removed. The name check leaves alone a stream that
    // is closed or was opened on some other file.
    if (shell.targetText.isOpen() && shell.targetText.name() == pending.temporaryName) {
        shell.targetText.abandon();
    }
    if (pending.inPlace) {
        return;
    }
    try {
        shell.files.remove(pending.temporaryName);
    } catch (...) {
        // Already unwinding from the failure that matters.
    }
}

void drawJobHeader(ShellState& shell, int inputMark, int outputMark) {
    Console& console = shell.console;
    std::string marks(4, ' '); // DXF input, TARN input, DXF output, TARN output
    if (inputMark == DXF_FORMAT_MARK || inputMark == TARN_FORMAT_MARK) {
        // The marks are 1 for DXF and 2 for TARN, so input lands at index 0 or 1 and output at 2
        // or 3. For TARN to DXF the string becomes " ** ". All four cells are written, blanks too,
        // which wipes marks of an earlier call.
        marks[static_cast<std::size_t>(inputMark - 1)] = '*';
    }
    if (outputMark == DXF_FORMAT_MARK || outputMark == TARN_FORMAT_MARK) {
        marks[static_cast<std::size_t>(outputMark + 1)] = '*';
    }
    selectWindow(console, 2);
    writeAt(console, "ZENTRAV ", WHITE, 13, 1, WHITE);
    // Needs menuChoice in A to D, so the header cannot be drawn once abandonJob has run.
    writeText(console, directionOf(shell.menuChoice).title);
    writeAt(console, "INPUT FILE FORMAT", LIGHT_CYAN, 1, 3, WHITE);
    writeAt(console, "OUTPUT FILE FORMAT", LIGHT_CYAN, 41, 3, WHITE);
    writeAt(console, marks.substr(0, 1), LIGHT_GREEN, 2, 5, WHITE);
    writeAt(console, " 1 - DXF File", LIGHT_GREY, 3, 5, WHITE);
    writeAt(console, marks.substr(2, 1), LIGHT_GREEN, 41, 5, WHITE);
    writeAt(console, " 1 - DXF File", LIGHT_GREY, 42, 5, WHITE);
    writeAt(console, marks.substr(1, 1), LIGHT_GREEN, 2, 6, WHITE);
    writeAt(console, " 2 - TARN File", LIGHT_GREY, 3, 6, WHITE);
    writeAt(console, marks.substr(3, 1), LIGHT_GREEN, 41, 6, WHITE);
    writeAt(console, " 2 - TARN File", LIGHT_GREY, 42, 6, WHITE);
}

bool designateDefaultDrive(ShellState& shell) {
    Console& console = shell.console;
    reportMessage(shell, 15, shell.defaultPrefix, " ");
    selectWindow(console, 3);
    clearWindow(console);
    // On this host a letter is the directory --drive gave it, else the
    // current directory: without --drive every letter fails alike.
    writeAt(console, DRIVE_LETTERS_NOTE, LIGHT_GREY, 1, 4, WHITE);
    // Written after the note on row 4, so that the default letter and the chosen prefix, which are
    // written without a position, follow the question.
    writeAt(console, "Designate a new default disk drive ", LIGHT_RED, 1, 1, WHITE);
    writeAt(console, "by letter (A-F): ", LIGHT_RED, 1, 2, WHITE);
    writeText(console, "[A] ");
    const int key = readKeyPress(console);
    if (key == ShellState::ESCAPE_KEY) {
        return false;
    }
    const char letter = key >= 'A' && key <= 'F' ? static_cast<char>(key) : 'A';
    shell.defaultPrefix = {letter, ':'};
    writeText(console, shell.defaultPrefix);
    return true;
}

void editName(ShellState& shell, std::string& name, int startColumn) {
    Console& console = shell.console;
    name.clear();
    int column = startColumn;
    int row = NAME_ROW;
    int typedCount = 0;
    while (typedCount < MAX_TYPED_KEYS) {
        const int key = readKeyUpper(console);
        if (key == FUNCTION_KEY_PREFIX) {
            // Such keys arrive as two codes; the second must be swallowed here or it would be
            // taken as a typed character.
            readKeyUpper(console); // a function or cursor key means nothing here
        } else if (key == BACKSPACE_KEY || key == DELETE_KEY) {
            if (typedCount > 0) {
                --column;
                // Undoes the wrap made while typing: from column 1 of row 9 the cursor returns to
                // column 80 of row 8.
                if (column < 1) {
                    column = WINDOW_COLUMNS;
                    --row;
                }
                writeAt(console, "", WHITE, column, row, WHITE);
                // Never runs on an empty name: inside the loop typedCount is at most 79 and equals
                // the length of name, and the two part only on the key that ends the loop.
                name.pop_back();
                --typedCount;
            }
        } else if (key == ENTER_KEY || key == LINE_FEED_KEY) {
            if (typedCount == 0) {
                name = "*";
            }
            return;
        } else if (key == ShellState::ESCAPE_KEY) {
            name.assign(1, ShellState::ESCAPE_KEY);
            return;
        } else if (key > LAST_IGNORED_KEY) {
            const char character = static_cast<char>(key);
            if (name.size() < MAX_NAME_LENGTH) {
                name.push_back(character);
            }
            ++typedCount;
            writeAt(console, std::string_view(&character, 1), WHITE, column, row, WHITE);
            ++column;
            // A target name starts at column 66, so 15 characters fit on the row and the sixteenth
            // goes to column 1 of the next.
            if (column > WINDOW_COLUMNS) {
                column = 1;
                ++row;
            }
        }
    }
}

void splitPath(std::string& name, std::string& path) {
    // A name without any separator leaves the path empty. Otherwise the path keeps its final
    // separator, so callers can join path and file name directly: "A:DIR/PART" gives "A:DIR/".
    path.clear();
    const std::size_t colon = name.find(':');
    if (colon == 0) {
        name.erase(0, 1);
    } else if (colon != std::string::npos && colon > 1) {
        name.erase(0, colon - 1);
    }
    const std::size_t lastSeparator = name.find_last_of(SEPARATORS);
    if (lastSeparator != std::string::npos) {
        path = name.substr(0, lastSeparator + 1);
    }
}

void removeExtension(std::string& name) {
    const std::size_t lastSeparator = name.find_last_of(SEPARATORS);
    const std::size_t dot = name.rfind('.');
    // A dot counts only behind the last separator: "V1.2/PART" is unchanged, while "V1.2/PART.TRN"
    // becomes "V1.2/PART". Only the last dot is cut, so "PART.A.TRN" becomes "PART.A".
    if (dot != std::string::npos && (lastSeparator == std::string::npos || dot > lastSeparator)) {
        name.resize(dot);
    }
}

void checkSourceName(ShellState& shell) {
    shell.batchMode = false;
    if (shell.sourcePath.find('*') != std::string::npos) {
        reportMessage(shell, 31, "source", shell.sourcePath);
        shell.sourcePath.clear();
        shell.sourceName.clear();
    } else if (shell.sourceName.size() <= shell.sourcePath.size()) {
        reportMessage(shell, 32, shell.sourceName, " ");
        shell.sourcePath.clear();
        shell.sourceName.clear();
    } else if (shell.sourceName.find('*') != std::string::npos) {
        shell.batchMode = true;
    }
}

void checkTargetName(ShellState& shell) {
    const std::size_t star = shell.targetName.find('*');
    if (star == std::string::npos) {
        return;
    }
    // The star goes even when the path is then rejected. In a batch the name still includes its
    // path, so the first star may be one from the path.
    shell.targetName.erase(star, 1);
    if (shell.targetPath.find('*') != std::string::npos) {
        reportMessage(shell, 31, "target", shell.targetPath);
        shell.targetPath = "*";
    }
}

} // namespace zentrav
