#include "shell/main_loop.h"

#include "platform/fatal_io_error.h"
#include "shell/console.h"
#include "shell/job_setup.h"
#include "shell/options_file.h"
#include "shell/preview_screen.h"
#include "shell/screens.h"

#include <cassert>
#include <exception>

namespace zentrav {

namespace {

constexpr std::size_t MAX_TEXT_LENGTH = 79;
constexpr int REQUEST_FIELD = 0;
constexpr int SOURCE_FIELD = 1;
constexpr int TARGET_FIELD = 2;
constexpr int FIELD_COUNT = 3;

char upperCase(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                                : character;
}

// Reads key presses at the main menu until one is A, B or E; others,
// function and cursor keys among them, are ignored.
char readMenuChoice(ShellState& shell) {
    while (true) {
        const int key = readKeyPress(shell.console);
        if (key == 'A' || key == 'B' || key == 'E') {
            return static_cast<char>(key);
        }
    }
}

// Drops the pending target of a translation that an exception (a failed
// write, a signal) ended half-way, so no incomplete drawing is left behind
// and an existing target stays as it was.
struct PendingTargetGuard {
    ShellState& shell;
    int exceptionsOnEntry = std::uncaught_exceptions();

    ~PendingTargetGuard() {
        if (std::uncaught_exceptions() > exceptionsOnEntry) {
            dropPendingTarget(shell);
        }
    }
};

// Closes whichever of the job's two files the translator left open: a
// cancelled TARN-to-DXF run leaves both, a cancelled DXF-to-TARN run the
// source. A completed run has closed both itself.
void closeOpenFiles(ShellState& shell) {
    if (shell.sourceText.isOpen()) {
        shell.sourceText.close();
    }
    if (shell.targetText.isOpen()) {
        shell.targetText.close();
    }
}

// One translation of a job whose files are open, and the files closed. A
// failure of the target's temporary file is reported under the target's
// own name.
void runTranslator(ShellState& shell, const Translators& translators) {
    const bool tarnToDxf = shell.menuChoice == 'A' || shell.menuChoice == 'C';
    const auto& translate =
        tarnToDxf ? translators.translateTarnToDxf : translators.translateDxfToTarn;
    assert(translate);
    try {
        translate(shell);
        closeOpenFiles(shell);
    } catch (const FatalIoError& failure) {
        if (failure.file != shell.pendingTarget.temporaryName) {
            throw;
        }
        throw FatalIoError(failure.operation, shell.pendingTarget.name, failure.reason);
    }
}

// A run that a failure or a signal ends leaves no CTRL.VAR either, as the
// exit by E leaves none: a later batch would read its stale answers.
struct OptionsFileGuard {
    ShellState& shell;
    int exceptionsOnEntry = std::uncaught_exceptions();

    ~OptionsFileGuard() {
        if (std::uncaught_exceptions() <= exceptionsOnEntry) {
            return;
        }
        try {
            deleteOptionsFile(shell);
        } catch (...) {
            // Already unwinding from the failure that matters.
        }
    }
};

} // namespace

void parseCommandLine(ShellState& shell, const std::vector<std::string>& parameters) {
    shell.sourceName.clear();
    shell.targetName.clear();
    if (parameters.empty()) {
        shell.menuChoice = '?';
        return;
    }
    std::string joined;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0) {
            joined += '/';
        }
        joined += parameters[i];
        if (joined.size() > MAX_TEXT_LENGTH) {
            joined.resize(MAX_TEXT_LENGTH);
        }
    }
    std::string fields[FIELD_COUNT];
    int field = 0;
    for (const char character : joined) {
        if (character == ' ') {
            continue;
        }
        if (character == '/') {
            ++field;
            if (field == FIELD_COUNT) {
                break;
            }
            continue;
        }
        fields[field] += upperCase(character);
    }
    const std::string& request = fields[REQUEST_FIELD];
    if (!request.empty() && (request[0] == 'A' || request[0] == 'B')) {
        shell.menuChoice = request[0];
        shell.jobCounter = 0;
    } else {
        shell.menuChoice = '?';
    }
    shell.sourceName = fields[SOURCE_FIELD];
    shell.targetName = fields[TARGET_FIELD];
}

void runMainLoop(ShellState& shell, const Translators& translators) {
    while (shell.menuChoice != 'E') {
        if (shell.menuChoice < 'A' || shell.menuChoice == 'F') {
            showMainMenu(shell);
            shell.menuChoice = readMenuChoice(shell);
        }
        if (shell.menuChoice == 'E') {
            break;
        }
        shell.messageRow = 1;
        shell.problemCount = 0;
        setUpTranslationJob(shell);
        if (shell.menuChoice < 'E') {
            ++shell.jobCounter;
            shell.entityCount = -1;
            shell.droppedKinds.clear(); // the summary names only this job's
            {
                PendingTargetGuard guard{shell};
                runTranslator(shell, translators);
                settleTarget(shell);
            }
            if (shell.entityCount >= 0) {
                // P shows the target's preview, then the summary again.
                const bool tarnTarget = shell.menuChoice == 'B' || shell.menuChoice == 'D';
                const bool preview = !tarnTarget || translators.tarnFileAsDxf != nullptr;
                while (showJobSummary(shell, preview) == 'P' && preview) {
                    showTargetPreview(shell, translators);
                }
            }
        }
        if (!shell.batchMode) {
            shell.menuChoice = 'F';
            shell.sourceName.clear();
            shell.sourcePath.clear();
            shell.targetName.clear();
            shell.targetPath.clear();
        }
        if (shell.menuChoice == 'F') {
            shell.jobCounter = 0;
        }
    }
}

int runShell(ShellState& shell,
             const Translators& translators,
             const std::vector<std::string>& parameters) {
    selectWindow(shell.console, 1);
    clearWindow(shell.console);
    shell.jobCounter = -1;
    shell.defaultPrefix.clear();
    parseCommandLine(shell, parameters);
    shell.batchMode = false;

    {
        OptionsFileGuard optionsFile{shell};
        runMainLoop(shell, translators);
    }

    deleteOptionsFile(shell);
    selectWindow(shell.console, 1);
    clearWindow(shell.console);
    refreshScreen(shell.console);
    return 0;
}

} // namespace zentrav
