#include "platform/signals.h"

#include "platform/fatal_io_error.h"

#include <array>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zentrav {

namespace {

// Mutable globals, because a signal handler can reach nothing else: the
// interrupt flag, and what the crash handler cleans up. The notes are
// written by the program's one thread and only read by the handler; a
// note's text is complete before its kind makes it visible.
volatile std::sig_atomic_t noted = 0;

constexpr std::array<int, 5> CRASH_SIGNALS = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr std::size_t LEFTOVER_NOTES = 32;
constexpr std::size_t LEFTOVER_PATH_SIZE = 4096;
constexpr std::sig_atomic_t NO_NOTE = 0;
constexpr std::sig_atomic_t FILE_NOTE = 1;
constexpr std::sig_atomic_t DIRECTORY_NOTE = 2;

struct LeftoverNote {
    volatile std::sig_atomic_t kind = NO_NOTE;
    std::array<char, LEFTOVER_PATH_SIZE> path{}; // host path, NUL-terminated
};

struct CrashCleanUp {
    volatile std::sig_atomic_t installed = 0;
    void (*volatile restoreTerminal)() = nullptr;
    std::array<LeftoverNote, LEFTOVER_NOTES> notes{};
    // The handler runs here, so that a stack overflow can still be cleaned up.
    std::array<char, 1 << 16> alternateStack{};
};
CrashCleanUp crashCleanUp;

extern "C" void noteInterrupt(int signalNumber) {
    noted = signalNumber;
}

// The directory entries as the kernel hands them out (getdents64).
struct KernelDirectoryEntry {
    unsigned long long inode;
    long long offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Removes every file of a work directory and the directory, with calls that
// are safe in a signal handler (no memory is allocated). Entries are read
// again after each sweep, since removing them while reading may skip some.
void removeDirectoryInHandler(const char* path) {
    const int directory = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (directory < 0) {
        return;
    }
    alignas(8) char buffer[4096];
    for (int sweep = 0; sweep < 8; ++sweep) {
        bool removed = false;
        ::lseek(directory, 0, SEEK_SET);
        for (;;) {
            const long count = ::syscall(SYS_getdents64, directory, buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            for (long position = 0; position < count;) {
                const auto* entry =
                    reinterpret_cast<const KernelDirectoryEntry*>(buffer + position);
                if (!isDotOrDotDot(entry->name) && ::unlinkat(directory, entry->name, 0) == 0) {
                    removed = true;
                }
                position += entry->length;
            }
        }
        if (!removed) {
            break;
        }
    }
    ::close(directory);
    ::rmdir(path);
}

extern "C" void cleanUpAndDie(int signalNumber) {
    if (void (*restore)() = crashCleanUp.restoreTerminal) {
        restore();
    }
    for (LeftoverNote& note : crashCleanUp.notes) {
        if (note.kind == FILE_NOTE) {
            ::unlink(note.path.data());
        } else if (note.kind == DIRECTORY_NOTE) {
            removeDirectoryInHandler(note.path.data());
        }
    }
    // SA_RESETHAND gave the signal its default action back: die of it.
    ::raise(signalNumber);
}

} // namespace

void installInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaction(signalNumber, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

int pendingInterrupt() {
    return noted;
}

void throwIfInterrupted() {
    if (noted != 0) {
        throw Interrupted{noted};
    }
}

void installCrashHandlers() {
    if (crashCleanUp.installed != 0) {
        return;
    }
    stack_t stack{};
    stack.ss_sp = crashCleanUp.alternateStack.data();
    stack.ss_size = crashCleanUp.alternateStack.size();
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = cleanUpAndDie;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    for (const int signalNumber : CRASH_SIGNALS) {
        sigaction(signalNumber, &action, nullptr);
    }
    crashCleanUp.installed = 1;
}

void setCrashTerminalRestore(void (*restore)()) {
    crashCleanUp.restoreTerminal = restore;
}

int noteCrashLeftover(const std::string& hostPath, CrashLeftover kind) {
    if (hostPath.empty() || hostPath.size() >= LEFTOVER_PATH_SIZE) {
        return -1;
    }
    for (std::size_t i = 0; i < crashCleanUp.notes.size(); ++i) {
        LeftoverNote& note = crashCleanUp.notes[i];
        if (note.kind != NO_NOTE) {
            continue;
        }
        std::memcpy(note.path.data(), hostPath.c_str(), hostPath.size() + 1);
        note.kind = kind == CrashLeftover::File ? FILE_NOTE : DIRECTORY_NOTE;
        return static_cast<int>(i);
    }
    return -1;
}

void forgetCrashLeftover(int note) {
    if (note >= 0 && static_cast<std::size_t>(note) < crashCleanUp.notes.size()) {
        crashCleanUp.notes[static_cast<std::size_t>(note)].kind = NO_NOTE;
    }
}

} // namespace zentrav
