#include "app/drawing_job.h"

#include "platform/fatal_io_error.h"
#include "platform/terminal.h"
#include "platform/text_writer.h"
#include "shell/console.h"
#include "shell/job_setup.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

namespace zentrav {

namespace {

namespace fs = std::filesystem;

constexpr int MESSAGE_NO_TEMPORARY_SPACE = 9; // the target lacks what its work files held

// A host path as the name the host files resolve to that same path: a
// relative path gets "./" in front, so that a leading "X:" is not taken for
// a drive letter.
std::string hostName(const std::string& path) {
    return path.starts_with('/') ? path : "./" + path;
}

std::string reasonOf(int error, std::string_view otherwise) {
    return error != 0 ? std::strerror(error) : std::string(otherwise);
}

// The source as the translation reads it, counting the bytes that pass,
// over every pass, for the progress line.
class CountingInputStream : public InputStream {
public:
    CountingInputStream(std::unique_ptr<InputStream> stream,
                        const DrawingJobIo& io,
                        std::uint64_t& furthest)
        : stream_(std::move(stream)), io_(io), furthest_(furthest) {}

    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t count = stream_->read(buffer, size);
        position_ += count;
        furthest_ = std::max(furthest_, position_);
        if (io_.bytesRead != nullptr) {
            io_.bytesRead->fetch_add(count, std::memory_order_relaxed);
        }
        if (io_.afterRead) {
            io_.afterRead();
        }
        return count;
    }
    void rewind() override {
        stream_->rewind();
        position_ = 0;
    }

private:
    std::unique_ptr<InputStream> stream_;
    const DrawingJobIo& io_;
    std::uint64_t position_ = 0; // bytes read in this pass
    std::uint64_t& furthest_;    // the most bytes any pass read
};

// The numbered messages of one drawing, one line "SOURCE: N. text" each,
// collected and passed on in large pieces, and tallied by number.
struct MessageLines {
    const DrawingJobIo& io;
    std::string source{};
    std::string pending{};
    std::map<int, MessageTally> tallies{};
    bool workFilesFailed = false; // message 9 came in this drawing

    void add(int number, const std::string& text) {
        pending += source;
        pending += ": ";
        pending += std::to_string(number);
        pending += ". ";
        pending += text;
        pending += '\n';
        MessageTally& tally = tallies[number];
        if (tally.count++ == 0) {
            tally.number = number;
            tally.firstText = text;
        }
        workFilesFailed = workFilesFailed || number == MESSAGE_NO_TEMPORARY_SPACE;
        if (pending.size() >= TextWriter::BUFFER_SIZE) {
            flush();
        }
    }
    void addLine(const std::string& line) {
        pending += line;
        pending += '\n';
    }
    void flush() {
        if (!pending.empty()) {
            io.writeErrors(pending);
            pending.clear();
        }
    }
};

// Whatever way a job ends (completed, failed, interrupted): its lines
// passed on.
struct MessageFlushGuard {
    MessageLines& messages;

    ~MessageFlushGuard() {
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

// The failure's line, "zentrav: <operation> failed: <file>: <reason>",
// after the messages, and its text in the record.
void fail(MessageLines& messages,
          DrawingRecord& record,
          std::string_view operation,
          const std::string& file,
          const std::string& reason) {
    record.status = DrawingStatus::Failed;
    record.failure = std::string(operation) + " failed: " + file + ": " + reason;
    messages.addLine("zentrav: " + record.failure);
    messages.flush();
}

// "SOURCE: dropped: KIND n, KIND n" for the kinds the reader left out.
std::string droppedLine(const std::string& source,
                        const std::vector<std::pair<std::string, std::int64_t>>& dropped) {
    std::string line = source + ": dropped: ";
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        if (i > 0) {
            line += ", ";
        }
        line += dropped[i].first;
        line += ' ';
        line += std::to_string(dropped[i].second);
    }
    return line;
}

// The source and target of a job are host paths: while it runs the host
// files take them as they are, as every other step of the job does. An
// existing file whose name differs only in case is neither read nor
// replaced for them, and a new target costs no listing of its directory
// (in an archive of thousands of drawings, one listing per target made the
// run quadratic).
class GivenPaths {
public:
    GivenPaths(HostFiles& files, std::vector<std::string> paths)
        : files_(files), paths_(std::move(paths)) {
        for (const std::string& path : paths_) {
            files_.takeAsGiven(path);
        }
    }
    ~GivenPaths() {
        for (const std::string& path : paths_) {
            files_.forgetGiven(path);
        }
    }
    GivenPaths(const GivenPaths&) = delete;
    GivenPaths& operator=(const GivenPaths&) = delete;

private:
    HostFiles& files_;
    std::vector<std::string> paths_;
};

// The translation proper; false when it failed (the record says why).
bool translateDrawing(HostFiles& files,
                      const CommandJob& job,
                      const ScriptedDirection& direction,
                      const DrawingJobIo& io,
                      MessageLines& messages,
                      DrawingRecord& record) {
    std::error_code error;
    const fs::file_status status = fs::status(job.source, error);
    if (!fs::exists(status) || fs::is_directory(status)) {
        const std::string reason = fs::is_directory(status) ? "Is a directory"
                                   : error                  ? error.message()
                                                            : "No such file or directory";
        fail(messages, record, "open", job.source, reason);
        return false;
    }
    if (fs::is_regular_file(status)) {
        const std::uintmax_t size = fs::file_size(job.source, error);
        record.bytesIn = error ? 0 : static_cast<std::int64_t>(size);
    }
    if (job.makeDirectory) {
        // A walked tree's directories are made as its drawings need them.
        const fs::path directory = fs::path(job.target).parent_path();
        if (!directory.empty() && !fs::is_directory(directory, error)) {
            fs::create_directories(directory, error);
            if (error && !fs::is_directory(directory)) {
                fail(messages, record, "create", directory.string(), error.message());
                return false;
            }
        }
    }
    const GivenPaths given(files, {hostName(job.source), hostName(job.target)});
    errno = 0;
    std::unique_ptr<InputStream> opened = files.openRead(hostName(job.source));
    if (opened == nullptr) {
        fail(messages, record, "open", job.source, reasonOf(errno, "cannot be read"));
        return false;
    }
    std::uint64_t bytesReadInOnePass = 0;
    auto counting =
        std::make_unique<CountingInputStream>(std::move(opened), io, bytesReadInOnePass);

    // A shell without a terminal: no dialog runs, messages are echoed, and
    // no CTRL.VAR is read, written or deleted. Every drawing is translated
    // as the first of a job, with the options given: the same translation
    // the dialog gives.
    const std::unique_ptr<Terminal> terminal = makeNullTerminal();
    Console console{.terminal = *terminal};
    ShellState shell{.console = console, .files = files};
    shell.optionsInMemory = true;
    shell.messageEcho = [&messages](int number, const std::string& text) {
        messages.add(number, text);
    };
    shell.menuChoice = 'A';
    shell.jobCounter = 1;
    shell.batchMode = false;

    const std::string target = hostName(job.target);
    std::string temporaryName;
    try {
        JobFilesGuard guard{shell};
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
        shell.sourceText.open(std::move(counting), job.source);
        shell.sourceName = job.source;
        shell.targetName = job.target;
        shell.problemCount = 0;
        shell.messageRow = 1;
        shell.entityCount = -1;
        direction.translate(shell);
        if (!fs::is_regular_file(status)) {
            record.bytesIn = static_cast<std::int64_t>(bytesReadInOnePass);
        }
        record.dropped = shell.droppedKinds;
        if (!shell.droppedKinds.empty()) {
            messages.addLine(droppedLine(job.source, shell.droppedKinds));
        }
        messages.flush();
        if (shell.entityCount < 0) {
            fail(messages, record, "translation", job.source, "it did not complete");
            return false;
        }
        if (messages.workFilesFailed) {
            // Without its work files the target lacks tables, blocks or
            // shapes: not a translation to put in place.
            fail(messages, record, "translation", job.source,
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
        fail(messages, record, failure.operation, file, failure.reason);
        return false;
    } catch (const std::exception& failure) {
        // A fault of the program (no memory, a question asked where no
        // terminal is): this drawing fails, its work files go all the same.
        messages.flush();
        fail(messages, record, "translation", job.source, failure.what());
        return false;
    }
    record.status = DrawingStatus::Translated;
    record.entities = shell.entityCount;
    return true;
}

// The record's view of the target in place: its size, and with a summary
// its digest and kinds.
void describeTarget(const CommandJob& job,
                    const ScriptedDirection& direction,
                    const DrawingJobOptions& options,
                    DrawingRecord& record) {
    if (options.summarizeTarget) {
        TargetSummary summary = summarizeTarget(job.target, direction.targetFormat);
        if (summary.read) {
            record.bytesOut = summary.bytes;
            record.sha256 = std::move(summary.sha256);
            record.written = std::move(summary.kinds);
            return;
        }
    }
    std::error_code error;
    const std::uintmax_t size = fs::file_size(job.target, error);
    record.bytesOut = error ? 0 : static_cast<std::int64_t>(size);
}

} // namespace

bool targetIsNewer(const CommandJob& job) {
    std::error_code error;
    if (!fs::is_regular_file(job.target, error)) {
        return false;
    }
    const fs::file_time_type targetTime = fs::last_write_time(job.target, error);
    if (error) {
        return false;
    }
    const fs::file_time_type sourceTime = fs::last_write_time(job.source, error);
    return !error && targetTime > sourceTime;
}

DrawingOutcome runDrawingJob(HostFiles& files,
                             const CommandJob& job,
                             const ScriptedDirection& direction,
                             const DrawingJobOptions& options,
                             const DrawingJobIo& io) {
    const auto start = std::chrono::steady_clock::now();
    DrawingOutcome outcome;
    DrawingRecord& record = outcome.record;
    record.source = job.source;
    record.target = job.target;
    MessageLines messages{io};
    messages.source = job.source;
    {
        MessageFlushGuard guard{messages};
        if (options.skipExisting && targetIsNewer(job)) {
            record.status = DrawingStatus::Skipped;
            std::error_code error;
            const std::uintmax_t size = fs::file_size(job.source, error);
            record.bytesIn = error ? 0 : static_cast<std::int64_t>(size);
            outcome.outputLine = job.source + " -> " + job.target + ": skipped\n";
        } else if (translateDrawing(files, job, direction, io, messages, record)) {
            outcome.outputLine = job.source + " -> " + job.target + ": " +
                                 std::to_string(record.entities) + " entities\n";
        }
    }
    if (record.status != DrawingStatus::Failed) {
        describeTarget(job, direction, options, record);
    }
    for (auto& [number, tally] : messages.tallies) {
        record.messages.push_back(std::move(tally));
    }
    record.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

std::string_view statusName(DrawingStatus status) {
    switch (status) {
    case DrawingStatus::Translated:
        return "translated";
    case DrawingStatus::Failed:
        return "failed";
    case DrawingStatus::Skipped:
        return "skipped";
    }
    return "failed";
}

} // namespace zentrav
