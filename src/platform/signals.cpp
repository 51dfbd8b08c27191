#include "platform/signals.h"

#include "platform/fatal_io_error.h"

#include <csignal>

namespace zentrav {

namespace {

// The only mutable global of the program: a signal handler can reach nothing else.
volatile std::sig_atomic_t noted = 0;

extern "C" void noteInterrupt(int signalNumber) {
    noted = signalNumber;
}

} // namespace

void installInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

int pendingInterrupt() {
    return noted;
}

void throwIfInterrupted() {
    if (noted != 0) {
        throw Interrupted{noted};
    }
}

} // namespace zentrav
