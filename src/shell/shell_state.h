#pragma once
// The shell variables: the current request, the names of the current job,
// the counters the main loop and the translators exchange, and the two open
// files of a job. One ShellState lives for the whole run, owned by the main
// loop; the translators receive it by reference.

#include "platform/host_files.h"
#include "platform/source_text.h"
#include "platform/text_writer.h"
#include "shell/console.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zentrav {

// The target of the job as it is being written.
struct PendingTarget {
    std::string temporaryName{}; // the file targetText writes, a host path; empty: none
    std::string name{};          // the name it takes when the translation completes
    bool inPlace = false;        // a device or pipe written directly: never renamed or removed
};

struct ShellState {
    Console& console;  // the screen and the keyboard
    HostFiles& files;  // the host file system

    char menuChoice = '?';   // 'A'..'D' request, 'E' exit, 'F' back to the menu, '?' none yet
    std::int32_t jobCounter = -1; // -1 before the about screen; files started in this batch
    bool batchMode = false;  // a wildcard source with files still to come
    std::string sourceName{};  // at most 79 characters each
    std::string sourcePath{};
    std::string targetName{};
    std::string targetPath{};
    std::string defaultPrefix{}; // "" or a drive letter and ":"
    // A file name beside which translations make their private work
    // directory; empty: the default drive's directory.
    std::string workDirectoryNear{};
    // True in a scriptable run: the options stay in memory, and CTRL.VAR is
    // never read, written or deleted, so runs never disturb each other or a
    // batch going on in the same directory.
    bool optionsInMemory = false;
    std::int32_t entityCount = -1; // entities translated; below 0: not completed
    // Entity kinds the translation left out, each with how many times, in
    // the order first met; cleared when a job starts. Shown in the job's
    // summary and, on the command line, as one "dropped:" line.
    std::vector<std::pair<std::string, std::int64_t>> droppedKinds{};
    std::int32_t problemCount = 0; // messages shown in this job; negative mutes the window
    int messageRow = 1;            // row 1..11 of the error window for the next message
    // Message 9 (work files failing) came while messages were muted: the
    // host's doing, which the pass that shows the problems may not meet
    // again, so the translation shows it once the muted pass is over.
    bool workFilesFailedUnseen = false;

    SourceText sourceText{}; // the job's source, open for reading
    TextWriter targetText{}; // the job's target, created and open for writing
    // The target is written under a temporary name beside it and put in
    // place only when its translation completes (settleTarget, job_setup.h).
    PendingTarget pendingTarget{};

    // When set, every message shown is also passed here as its number and
    // composed text (the scriptable command line prints them).
    std::function<void(int number, const std::string& text)> messageEcho{};

    static constexpr char ESCAPE_KEY = 27;
};

// The name beside which a translation makes its private work directory:
// workDirectoryNear when set, else a file of the default drive.
inline std::string workDirectoryNearName(const ShellState& shell) {
    return shell.workDirectoryNear.empty() ? shell.defaultPrefix + "WORK.TMP"
                                           : shell.workDirectoryNear;
}

// The two translators as the main loop calls them. Each receives the shell
// state with both files of the job open and entityCount at -1 (see the main
// loop for the rest of the contract).
struct Translators {
    std::function<void(ShellState& shell)> translateTarnToDxf;
    std::function<void(ShellState& shell)> translateDxfToTarn;
    // The DXF text a TARN file (a host path) translates to with the default
    // options, for the character preview of a TARN target; unset: none.
    std::function<std::string(const std::string& tarnPath)> tarnFileAsDxf{};
};

} // namespace zentrav
