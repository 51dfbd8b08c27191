#pragma once
// What the end-to-end translation benchmarks share: the directory they work
// in, one run of the program as a child process with its wall time and peak
// memory, and the lines of the report about the files and the run's exit.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zentrav::bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The directory a benchmark works in: the one given (kept afterwards, with
// its source and target), or a new one under the system's temporary
// directory (own: to be removed afterwards).
struct WorkDirectory {
    fs::path path;
    bool own = false;
};

// The directory named by given, or a new one when given is null; false
// (with the reason printed) when none could be made.
inline bool makeWorkDirectory(const char* given, WorkDirectory& directory) {
    directory.own = given == nullptr;
    if (directory.own) {
        std::string pattern = (fs::temp_directory_path() / "zentrav-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            return false;
        }
        directory.path = pattern;
    } else {
        directory.path = fs::absolute(given);
        fs::create_directories(directory.path);
    }
    return true;
}

struct ChildRun {
    int status = -1;        // exit status, or -1
    double seconds = 0;     // wall time
    long peakKilobytes = 0; // the child's maximum resident set
};

// Runs the program (arguments[0]) in directory, standard output to
// outputFile and, when errorFile is given, standard error to errorFile.
inline ChildRun runProgram(const std::vector<std::string>& arguments,
                           const fs::path& directory,
                           const fs::path& outputFile,
                           const fs::path& errorFile = {}) {
    ChildRun run;
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(directory.c_str()) != 0 ||
            std::freopen(outputFile.c_str(), "w", stdout) == nullptr ||
            (!errorFile.empty() && std::freopen(errorFile.c_str(), "w", stderr) == nullptr)) {
            _exit(127);
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        return run;
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKilobytes = usage.ru_maxrss;
    return run;
}

// The report's lines on the source's size, the target's (0 when there is
// none) and the program's exit status.
inline void printFilesAndStatus(double sourceMegabytes, const fs::path& target, int status) {
    std::printf("source               %.1f MB\n", sourceMegabytes);
    std::printf("target               %.1f MB\n",
                fs::exists(target) ? static_cast<double>(fs::file_size(target)) / 1e6 : 0.0);
    std::printf("exit status          %d\n", status);
}

} // namespace zentrav::bench
