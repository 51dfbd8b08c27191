#pragma once
// A batch of drawings translated side by side by worker processes: up to
// `workers` processes are forked, each takes job numbers down one pipe and
// sends each job's lines and record back up another; the parent hands them
// on in input order, so the log of a run reads the same whatever the number
// of workers. A worker runs its jobs one after the other exactly as a run
// without workers does. Processes rather than threads: the signal flag and
// the crash clean-up notes are the process's own, a crash or an assertion
// in one drawing ends only that drawing (its crash handler still removes
// its files, and a fresh worker takes its place), and nothing of one
// translation can reach another.

#include "app/drawing_job.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zentrav {

// A job being translated, for the progress line.
struct RunningJob {
    std::size_t index = 0;       // in the batch
    std::uint64_t bytesRead = 0; // of its source so far, all passes
};

struct ParallelBatch {
    std::size_t workers = 2;
    // Called in input order for every job that ran: all its lines for
    // standard error, and its outcome. May throw (a closed standard
    // output): the workers are then stopped and the exception passes on.
    std::function<void(std::size_t index, const std::string& errors, DrawingOutcome& outcome)>
        deliver;
    // Called about ten times a second with the jobs being translated.
    std::function<void(const std::vector<RunningJob>& running)> tick{};
};

// Runs every job. On SIGINT, SIGTERM, SIGHUP or SIGQUIT every worker is
// given the signal and waited for (each removes its temporary target and
// work directory), the jobs that finished are delivered, and Interrupted
// is thrown.
void runParallelBatch(HostFiles& files,
                      const std::vector<CommandJob>& jobs,
                      const ScriptedDirection& direction,
                      const DrawingJobOptions& options,
                      ParallelBatch& batch);

} // namespace zentrav
