#pragma once
// Signals. Ctrl-C, SIGTERM, SIGHUP and SIGQUIT are noted by a handler and
// turned into an Interrupted exception at the next file refill or key wait,
// so that the normal unwinding restores the terminal and removes the work
// files and the incomplete target. SIGPIPE and SIGXFSZ are ignored: a write
// to a closed pipe or past the file-size limit then fails like any other
// write. After a crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) nothing can
// unwind: the handler gives the terminal back, removes the files and work
// directories noted below, and lets the signal end the process.

#include <string>

namespace zentrav {

// Installs the handlers of SIGINT, SIGTERM, SIGHUP and SIGQUIT, and ignores
// SIGPIPE and SIGXFSZ.
void installInterruptHandlers();
// The signal noted by the handler, 0 when none arrived.
int pendingInterrupt();
// Throws Interrupted when a signal arrived.
void throwIfInterrupted();

// Installs the crash handlers (once; later calls do nothing).
void installCrashHandlers();
// The function a crash handler calls first to give the terminal back; it
// may only make async-signal-safe calls. nullptr: no terminal to restore.
void setCrashTerminalRestore(void (*restore)());

// What a crash leaves behind unless it is removed.
enum class CrashLeftover {
    File,          // an incomplete target under its temporary name
    WorkDirectory, // a work directory, with every file in it
};
// Notes the host path of a leftover for the crash handler; returns the
// note's number, or -1 when the path cannot be noted (too long, or too many
// notes): the clean-up after a crash is a best effort.
int noteCrashLeftover(const std::string& hostPath, CrashLeftover kind);
// Drops a note once its file or directory is gone or in place (-1: nothing).
void forgetCrashLeftover(int note);

} // namespace zentrav
