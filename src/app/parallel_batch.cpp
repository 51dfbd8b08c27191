#include "app/parallel_batch.h"

#include "platform/fatal_io_error.h"
#include "platform/signals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <new>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zentrav {

namespace {

constexpr std::size_t READ_SIZE = 1 << 16;
constexpr int POLL_MILLISECONDS = 100;
// Jobs finished ahead of the one the log waits for are held in memory; at
// most this many jobs past it are started, which bounds what is held.
constexpr std::size_t AHEAD_PER_WORKER = 8;
constexpr std::size_t AHEAD_AT_LEAST = 64;

// ---- the worker's record on the wire: integers in 8 bytes, texts with
// their length in front, in the order of the fields.

constexpr char FRAME_ERRORS = 'E';  // lines for standard error
constexpr char FRAME_OUTCOME = 'R'; // the job's record and its output line
constexpr std::size_t FRAME_HEADER = 1 + sizeof(std::uint32_t);

struct WireWriter {
    std::string bytes{};

    void integer(std::int64_t value) {
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void real(double value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); }
    void text(std::string_view value) {
        integer(static_cast<std::int64_t>(value.size()));
        bytes.append(value);
    }
};

struct WireReader {
    std::string_view rest;
    bool good = true;

    std::int64_t integer() {
        std::int64_t value = 0;
        take(&value, sizeof value);
        return value;
    }
    double real() {
        double value = 0;
        take(&value, sizeof value);
        return value;
    }
    std::string text() {
        const std::int64_t size = integer();
        if (!good || size < 0 || static_cast<std::uint64_t>(size) > rest.size()) {
            good = false;
            return {};
        }
        std::string value(rest.substr(0, static_cast<std::size_t>(size)));
        rest.remove_prefix(static_cast<std::size_t>(size));
        return value;
    }
    // A count of items that follow, each at least one integer long.
    std::size_t count() {
        const std::int64_t value = integer();
        if (!good || value < 0 || static_cast<std::uint64_t>(value) > rest.size() / 8) {
            good = false;
            return 0;
        }
        return static_cast<std::size_t>(value);
    }

private:
    void take(void* value, std::size_t size) {
        if (rest.size() < size) {
            good = false;
            return;
        }
        std::memcpy(value, rest.data(), size);
        rest.remove_prefix(size);
    }
};

std::string encodeOutcome(const DrawingOutcome& outcome) {
    const DrawingRecord& record = outcome.record;
    WireWriter wire;
    wire.text(outcome.outputLine);
    wire.text(record.source);
    wire.text(record.target);
    wire.integer(static_cast<std::int64_t>(record.status));
    wire.text(record.failure);
    wire.integer(record.bytesIn);
    wire.integer(record.bytesOut);
    wire.text(record.sha256);
    wire.real(record.seconds);
    wire.integer(record.entities);
    wire.integer(static_cast<std::int64_t>(record.written.size()));
    for (const auto& [kind, count] : record.written) {
        wire.text(kind);
        wire.integer(count);
    }
    wire.integer(static_cast<std::int64_t>(record.messages.size()));
    for (const MessageTally& tally : record.messages) {
        wire.integer(tally.number);
        wire.integer(tally.count);
        wire.text(tally.firstText);
    }
    wire.integer(static_cast<std::int64_t>(record.dropped.size()));
    for (const auto& [kind, count] : record.dropped) {
        wire.text(kind);
        wire.integer(count);
    }
    return std::move(wire.bytes);
}

bool decodeOutcome(std::string_view bytes, DrawingOutcome& outcome) {
    WireReader wire{bytes};
    DrawingRecord& record = outcome.record;
    outcome.outputLine = wire.text();
    record.source = wire.text();
    record.target = wire.text();
    const std::int64_t status = wire.integer();
    record.status =
        status == static_cast<std::int64_t>(DrawingStatus::Translated) ? DrawingStatus::Translated
        : status == static_cast<std::int64_t>(DrawingStatus::Skipped)  ? DrawingStatus::Skipped
                                                                       : DrawingStatus::Failed;
    record.failure = wire.text();
    record.bytesIn = wire.integer();
    record.bytesOut = wire.integer();
    record.sha256 = wire.text();
    record.seconds = wire.real();
    record.entities = wire.integer();
    for (std::size_t i = wire.count(); wire.good && i > 0; --i) {
        std::string kind = wire.text();
        record.written[std::move(kind)] = wire.integer();
    }
    for (std::size_t i = wire.count(); wire.good && i > 0; --i) {
        MessageTally tally;
        tally.number = static_cast<int>(wire.integer());
        tally.count = wire.integer();
        tally.firstText = wire.text();
        record.messages.push_back(std::move(tally));
    }
    for (std::size_t i = wire.count(); wire.good && i > 0; --i) {
        std::string kind = wire.text();
        record.dropped.emplace_back(std::move(kind), wire.integer());
    }
    return wire.good && wire.rest.empty();
}

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// ---- the worker side

// Reads exactly size bytes; false at the end of the pipe, or when a signal
// came while waiting (the caller then looks at the signal).
bool readAll(int descriptor, char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t count = ::read(descriptor, data, size);
        if (count < 0 && errno == EINTR && pendingInterrupt() == 0) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        data += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

// The worker's life: job numbers come down one pipe, each job's lines and
// record go up the other, until the parent closes its end; then an exit
// that runs nothing of the parent's (no stream flushed twice). The jobs of
// one worker follow each other as they do in a run without workers.
[[noreturn]] void runWorker(int jobsIn,
                            int resultsOut,
                            HostFiles& files,
                            const std::vector<CommandJob>& jobs,
                            const ScriptedDirection& direction,
                            const DrawingJobOptions& options,
                            std::atomic<std::uint64_t>* bytesRead) {
    bool pipeOpen = true; // a parent that stopped reading is not answered again
    const auto send = [&](char type, std::string_view payload) {
        if (!pipeOpen) {
            return;
        }
        std::string frame(1, type);
        const auto size = static_cast<std::uint32_t>(payload.size());
        frame.append(reinterpret_cast<const char*>(&size), sizeof size);
        frame.append(payload);
        pipeOpen = writeAll(resultsOut, frame);
    };
    int status = 0;
    try {
        DrawingJobIo io;
        io.writeErrors = [&send](std::string_view lines) { send(FRAME_ERRORS, lines); };
        io.bytesRead = bytesRead;
        std::uint64_t index = 0;
        while (pipeOpen && readAll(jobsIn, reinterpret_cast<char*>(&index), sizeof index)) {
            throwIfInterrupted();
            if (index >= jobs.size()) {
                break;
            }
            const DrawingOutcome outcome =
                runDrawingJob(files, jobs[static_cast<std::size_t>(index)], direction, options, io);
            send(FRAME_OUTCOME, encodeOutcome(outcome));
        }
        throwIfInterrupted();
    } catch (const Interrupted& interrupted) {
        status = 128 + interrupted.signalNumber;
    } catch (...) {
        status = 1;
    }
    ::close(jobsIn);
    ::close(resultsOut);
    ::_exit(status);
}

// ---- the parent side

// One job's results as they come in from its worker.
struct PendingJob {
    std::string errors{};
    DrawingOutcome outcome{};
    bool hasOutcome = false;
    bool finished = false;
};

struct Worker {
    pid_t pid = -1;     // -1: no process in this place
    int jobsOut = -1;   // the job numbers go down here
    int resultsIn = -1; // the frames come up here
    bool busy = false;
    std::size_t index = 0; // the job it runs while busy
    std::string inbox{};   // bytes read, not yet a whole frame
};

// The byte counters the workers write and the parent reads, one per
// worker place, in memory both share.
class SharedCounters {
public:
    explicit SharedCounters(std::size_t count) : count_(count) {
        const std::size_t size = count * sizeof(std::atomic<std::uint64_t>);
        void* memory =
            ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory != MAP_FAILED) {
            counters_ = static_cast<std::atomic<std::uint64_t>*>(memory);
            for (std::size_t i = 0; i < count; ++i) {
                new (&counters_[i]) std::atomic<std::uint64_t>(0);
            }
        }
    }
    ~SharedCounters() {
        if (counters_ != nullptr) {
            ::munmap(counters_, count_ * sizeof(std::atomic<std::uint64_t>));
        }
    }
    SharedCounters(const SharedCounters&) = delete;
    SharedCounters& operator=(const SharedCounters&) = delete;

    // nullptr when the shared memory could not be had (no progress then).
    std::atomic<std::uint64_t>* at(std::size_t place) {
        return counters_ == nullptr ? nullptr : &counters_[place];
    }

private:
    std::size_t count_;
    std::atomic<std::uint64_t>* counters_ = nullptr;
};

void closeDescriptor(int& descriptor) noexcept {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

int waitFor(pid_t pid) noexcept {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The workers of the batch; whatever way the batch ends, none outlives it.
class WorkerPool {
public:
    explicit WorkerPool(std::size_t places) : workers_(places), counters_(places) {}
    ~WorkerPool() { stopAll(SIGTERM); }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::vector<Worker>& workers() { return workers_; }
    std::atomic<std::uint64_t>* counter(std::size_t place) { return counters_.at(place); }

    // Starts the worker of a place; false when no process can be had.
    bool start(std::size_t place,
               HostFiles& files,
               const std::vector<CommandJob>& jobs,
               const ScriptedDirection& direction,
               const DrawingJobOptions& options) {
        int down[2] = {-1, -1};
        int up[2] = {-1, -1};
        if (::pipe2(down, O_CLOEXEC) != 0) {
            return false;
        }
        if (::pipe2(up, O_CLOEXEC) != 0) {
            ::close(down[0]);
            ::close(down[1]);
            return false;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            for (const int descriptor : {down[0], down[1], up[0], up[1]}) {
                ::close(descriptor);
            }
            return false;
        }
        if (pid == 0) {
            ::close(down[1]);
            ::close(up[0]);
            for (Worker& other : workers_) {
                closeDescriptor(other.jobsOut);
                closeDescriptor(other.resultsIn);
            }
            runWorker(down[0], up[1], files, jobs, direction, options, counter(place));
        }
        ::close(down[0]);
        ::close(up[1]);
        Worker& worker = workers_[place];
        worker.pid = pid;
        worker.jobsOut = down[1];
        worker.resultsIn = up[0];
        worker.busy = false;
        worker.inbox.clear();
        return true;
    }

    // Gives every worker the signal; they unwind, remove their own files
    // and end. Never throws.
    void signalAll(int signalNumber) noexcept {
        for (const Worker& worker : workers_) {
            if (worker.pid > 0) {
                ::kill(worker.pid, signalNumber);
            }
        }
    }

    // Ends every worker: an idle one at the end of its job pipe, a busy one
    // by the signal; waits for all. Never throws.
    void stopAll(int signalNumber) noexcept {
        for (Worker& worker : workers_) {
            closeDescriptor(worker.jobsOut);
            if (worker.pid > 0 && worker.busy) {
                ::kill(worker.pid, signalNumber);
            }
        }
        for (Worker& worker : workers_) {
            closeDescriptor(worker.resultsIn);
            if (worker.pid > 0) {
                waitFor(worker.pid);
                worker.pid = -1;
            }
        }
    }

private:
    std::vector<Worker> workers_;
    SharedCounters counters_;
};

} // namespace

void runParallelBatch(HostFiles& files,
                      const std::vector<CommandJob>& jobs,
                      const ScriptedDirection& direction,
                      const DrawingJobOptions& options,
                      ParallelBatch& batch) {
    const std::size_t places = std::max<std::size_t>(1, std::min(batch.workers, jobs.size()));
    const std::size_t ahead = std::max(AHEAD_AT_LEAST, AHEAD_PER_WORKER * places);
    WorkerPool pool(places);
    std::vector<Worker>& workers = pool.workers();
    std::map<std::size_t, PendingJob> pending;
    std::size_t next = 0; // the next job to start
    std::size_t head = 0; // the next job to deliver
    int interrupt = 0;    // the signal that ends the batch, once one came
    bool forwarded = false;

    // A job run here, in the parent: a target --skip-existing leaves needs
    // no worker, and without processes to be had the batch still goes on.
    const auto runHere = [&](std::size_t index) {
        PendingJob& job = pending[index];
        DrawingJobIo io;
        io.writeErrors = [&job](std::string_view lines) { job.errors.append(lines); };
        job.outcome = runDrawingJob(files, jobs[index], direction, options, io);
        job.hasOutcome = true;
        job.finished = true;
    };

    // A worker that ended: its job, when it had one, failed (or was
    // stopped by the signal), and its place is empty.
    const auto workerEnded = [&](Worker& worker) {
        closeDescriptor(worker.jobsOut);
        closeDescriptor(worker.resultsIn);
        const int status = waitFor(worker.pid);
        worker.pid = -1;
        if (!worker.busy) {
            return;
        }
        worker.busy = false;
        PendingJob& job = pending[worker.index];
        job.finished = true;
        DrawingRecord& record = job.outcome.record;
        record.source = jobs[worker.index].source;
        record.target = jobs[worker.index].target;
        record.status = DrawingStatus::Failed;
        const bool stopped = interrupt != 0 && WIFEXITED(status) && WEXITSTATUS(status) > 128;
        if (stopped) {
            return;
        }
        std::string reason;
        if (WIFSIGNALED(status)) {
            reason = "its worker process ended by signal " + std::to_string(WTERMSIG(status)) +
                     " (" + strsignal(WTERMSIG(status)) + ")";
        } else {
            reason = "its worker process ended with status " + std::to_string(WEXITSTATUS(status));
        }
        record.failure = "translation failed: " + record.source + ": " + reason;
        job.errors += "zentrav: " + record.failure + "\n";
    };

    // The frames a worker has sent so far; a record ends its job.
    const auto takeFrames = [&](Worker& worker) {
        std::string_view inbox = worker.inbox;
        while (inbox.size() >= FRAME_HEADER && worker.busy) {
            std::uint32_t size = 0;
            std::memcpy(&size, inbox.data() + 1, sizeof size);
            if (inbox.size() < FRAME_HEADER + size) {
                break;
            }
            const std::string_view payload = inbox.substr(FRAME_HEADER, size);
            PendingJob& job = pending[worker.index];
            if (inbox[0] == FRAME_ERRORS) {
                job.errors.append(payload);
            } else if (inbox[0] == FRAME_OUTCOME) {
                job.hasOutcome = decodeOutcome(payload, job.outcome);
                job.finished = true;
                if (!job.hasOutcome) {
                    DrawingRecord& record = job.outcome.record;
                    record = DrawingRecord{};
                    record.source = jobs[worker.index].source;
                    record.target = jobs[worker.index].target;
                    record.failure = "translation failed: " + record.source +
                                     ": its worker's record could not be read";
                    job.outcome.outputLine.clear();
                    job.errors += "zentrav: " + record.failure + "\n";
                }
                worker.busy = false;
            }
            inbox.remove_prefix(FRAME_HEADER + size);
        }
        worker.inbox.erase(0, worker.inbox.size() - inbox.size());
    };

    // Gives the next job to the worker of a place (started when there is
    // none); false when no process can be had.
    const auto give = [&](std::size_t place) {
        Worker& worker = workers[place];
        if (worker.pid <= 0 && !pool.start(place, files, jobs, direction, options)) {
            return false;
        }
        if (std::atomic<std::uint64_t>* counter = pool.counter(place)) {
            counter->store(0);
        }
        const std::uint64_t index = next;
        pending[next];
        worker.busy = true;
        worker.index = next;
        ++next;
        if (!writeAll(worker.jobsOut, {reinterpret_cast<const char*>(&index), sizeof index})) {
            // Gone before its job: the end of its pipe says how.
            closeDescriptor(worker.jobsOut);
        }
        return true;
    };

    std::vector<char> buffer(READ_SIZE);
    for (;;) {
        if (interrupt == 0 && pendingInterrupt() != 0) {
            interrupt = pendingInterrupt();
        }
        if (interrupt != 0 && !forwarded) {
            pool.signalAll(interrupt);
            forwarded = true;
        }
        // New jobs, while there are free places and the log is not too far
        // behind.
        bool noProcess = false;
        for (std::size_t place = 0; place < places && interrupt == 0; ++place) {
            while (!workers[place].busy && next < jobs.size() && next < head + ahead) {
                if (options.skipExisting && targetIsNewer(jobs[next])) {
                    runHere(next++);
                    continue;
                }
                if (!give(place)) {
                    noProcess = true;
                }
                break;
            }
        }
        const bool anyAlive = std::any_of(workers.begin(), workers.end(),
                                          [](const Worker& worker) { return worker.pid > 0; });
        const bool anyBusy = std::any_of(workers.begin(), workers.end(),
                                         [](const Worker& worker) { return worker.busy; });
        if (noProcess && !anyBusy && interrupt == 0 && next < jobs.size()) {
            runHere(next++);
        }
        // The log, in input order.
        while (interrupt == 0 && head < jobs.size()) {
            auto found = pending.find(head);
            if (found == pending.end() || !found->second.finished) {
                break;
            }
            batch.deliver(head, found->second.errors, found->second.outcome);
            pending.erase(found);
            ++head;
        }
        if (!anyBusy && (interrupt != 0 || head == jobs.size())) {
            break;
        }
        if (!anyAlive) {
            continue;
        }

        std::vector<pollfd> polled;
        std::vector<std::size_t> placeOf;
        for (std::size_t place = 0; place < places; ++place) {
            if (workers[place].pid > 0) {
                polled.push_back({workers[place].resultsIn, POLLIN, 0});
                placeOf.push_back(place);
            }
        }
        const int ready = ::poll(polled.data(), polled.size(), POLL_MILLISECONDS);
        if (ready < 0 && errno != EINTR) {
            throw FatalIoError("poll", "worker processes", std::strerror(errno));
        }
        for (std::size_t i = 0; ready > 0 && i < polled.size(); ++i) {
            if ((polled[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            Worker& worker = workers[placeOf[i]];
            const ssize_t count = ::read(worker.resultsIn, buffer.data(), buffer.size());
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count > 0) {
                worker.inbox.append(buffer.data(), static_cast<std::size_t>(count));
                takeFrames(worker);
                continue;
            }
            workerEnded(worker);
        }
        if (batch.tick) {
            std::vector<RunningJob> running;
            for (std::size_t place = 0; place < places; ++place) {
                if (workers[place].busy) {
                    std::atomic<std::uint64_t>* counter = pool.counter(place);
                    running.push_back(
                        {workers[place].index, counter != nullptr ? counter->load() : 0});
                }
            }
            std::sort(running.begin(), running.end(),
                      [](const RunningJob& a, const RunningJob& b) { return a.index < b.index; });
            batch.tick(running);
        }
    }
    if (interrupt != 0) {
        // Every worker has ended; what finished before the signal, in input
        // order: the targets in place and the messages of the drawings that
        // were stopped.
        pool.stopAll(interrupt);
        for (auto& [index, job] : pending) {
            if (job.finished) {
                batch.deliver(index, job.errors, job.outcome);
            }
        }
        throw Interrupted{interrupt};
    }
}

} // namespace zentrav
