#pragma once
// The one failure that ends the program: an input/output operation on a file
// the program must be able to use (a write to the target, a read of a work
// file) did not succeed. Thrown by the platform layer, caught once in main,
// which restores the terminal, removes work files and reports one line.

#include <stdexcept>
#include <string>

namespace zentrav {

struct FatalIoError : std::runtime_error {
    FatalIoError(std::string operationName, std::string fileName, std::string reasonText)
        : std::runtime_error(operationName + " failed: " + fileName + ": " + reasonText),
          operation(std::move(operationName)), file(std::move(fileName)),
          reason(std::move(reasonText)) {}

    std::string operation; // "write", "read", "create", ...
    std::string file;      // the name the program used for the file
    std::string reason;    // the host's explanation (strerror text)
};

// Raised when SIGINT, SIGTERM or SIGHUP arrived: unwinds the translation so
// that its guards remove the work files and the incomplete target.
struct Interrupted {
    int signalNumber = 0;
};

} // namespace zentrav
