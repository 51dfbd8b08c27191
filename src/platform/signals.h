#pragma once
// Signals: Ctrl-C, SIGTERM and SIGHUP are noted by a handler and turned into
// an Interrupted exception at the next file refill or key wait, so that the
// normal unwinding restores the terminal and removes the work files.

namespace zentrav {

// Installs the handlers of SIGINT, SIGTERM and SIGHUP.
void installInterruptHandlers();
// The signal noted by the handler, 0 when none arrived.
int pendingInterrupt();
// Throws Interrupted when a signal arrived.
void throwIfInterrupted();

} // namespace zentrav
