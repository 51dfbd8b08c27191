#pragma once
// One drawing of a scriptable run: its source translated into its target in
// a shell of its own (no terminal, the options in memory), the numbered
// messages passed on as "SOURCE: N. text" lines as they come, and what
// happened kept as a record for the batch report. A drawing's job depends
// on nothing but its source, its target and the options, so jobs give the
// same targets and the same lines whether they run one after the other or
// side by side in worker processes.

#include "app/target_summary.h"
#include "platform/host_files.h"
#include "shell/shell_state.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentrav {

// The translation of one drawing with its options bound.
using BoundTranslation = std::function<void(ShellState& shell)>;

// What differs between the two directions on the scriptable command line.
struct ScriptedDirection {
    BoundTranslation translate;
    std::string_view targetExtension; // "DXF" or "TRN", without the "."
    std::string_view sourceExtension; // what a directory walk takes: "TRN" or "DXF"
    TargetFormat targetFormat = TargetFormat::Dxf;
    int sourcePasses = 1; // times a translation reads its source, for the progress line
};

// One drawing of the run.
struct CommandJob {
    std::string source;         // host path as given or found
    std::string target;         // host path
    bool makeDirectory = false; // the target's directory is made when missing (a walked tree)
};

enum class DrawingStatus {
    Translated, // the target is in place
    Failed,     // no target written; an existing one untouched
    Skipped,    // --skip-existing: the target was newer than its source
};

// A numbered message of one drawing: how often it came, and its first text.
struct MessageTally {
    int number = 0;
    std::int64_t count = 0;
    std::string firstText{};
};

// What one drawing's job did, as the report gives it.
struct DrawingRecord {
    std::string source{};
    std::string target{};
    DrawingStatus status = DrawingStatus::Failed;
    std::string failure{};      // the failure's line without "zentrav: "; empty otherwise
    std::int64_t bytesIn = 0;   // size of the source (bytes read of a source that is no file)
    std::int64_t bytesOut = 0;  // size of the target in place; 0 when there is none
    std::string sha256{};       // digest of the target in place, when a summary was asked
    double seconds = 0;         // time the job took
    std::int64_t entities = -1; // the count of "-> TARGET: N entities"; -1 not translated
    std::map<std::string, std::int64_t> written{};               // kinds in the target in place
    std::vector<MessageTally> messages{};                        // by number
    std::vector<std::pair<std::string, std::int64_t>> dropped{}; // the reader's left-out kinds
};

// Where a job's lines go as they come, and what it tells the progress line.
struct DrawingJobIo {
    // Lines for standard error ("SOURCE: N. text", "SOURCE: dropped: ...",
    // "zentrav: ... failed: ..."), each ending in "\n", in large pieces.
    std::function<void(std::string_view lines)> writeErrors;
    // Bytes of the source read so far, all passes together; may be null.
    std::atomic<std::uint64_t>* bytesRead = nullptr;
    // Called after each piece of the source is read (the progress line's
    // chance to redraw); may be empty.
    std::function<void()> afterRead{};
};

// What the job options ask beyond the translation.
struct DrawingJobOptions {
    bool skipExisting = false;    // a target newer than its source is left as it is
    bool summarizeTarget = false; // read the target back for its digest and kinds
};

// The result of one job: its record and its line for standard output
// ("SOURCE -> TARGET: N entities\n"; "SOURCE -> TARGET: skipped\n"; empty
// for a failure).
struct DrawingOutcome {
    DrawingRecord record{};
    std::string outputLine{};
};

// True when --skip-existing leaves this job's target as it is: the target
// exists and was modified after the source.
bool targetIsNewer(const CommandJob& job);

// Translates one drawing into its target (written under a temporary name
// and renamed when complete). Every numbered message goes to
// io.writeErrors as it comes; a failure ends with its "zentrav: ..." line
// there. Interrupted passes through after the clean-up.
DrawingOutcome runDrawingJob(HostFiles& files,
                             const CommandJob& job,
                             const ScriptedDirection& direction,
                             const DrawingJobOptions& options,
                             const DrawingJobIo& io);

// The text of a status in the report: "translated", "failed", "skipped".
std::string_view statusName(DrawingStatus status);

} // namespace zentrav
