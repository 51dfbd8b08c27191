#pragma once
// Byte streams under the buffered text and binary files: the host backend
// reads and writes real files, tests substitute memory and failing streams.
// Streams move blocks of bytes; buffering and line semantics live above them.

#include <cstddef>
#include <string>

namespace zentrav {

class InputStream {
public:
    virtual ~InputStream() = default;
    // Reads up to size bytes; returns the count, 0 only at the end of the
    // stream. Throws FatalIoError when the host reports a read failure.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
    // Back to the first byte (a source is read once per pass).
    virtual void rewind() = 0;
};

class OutputStream {
public:
    virtual ~OutputStream() = default;
    // Writes all size bytes or throws FatalIoError.
    virtual void write(const char* data, std::size_t size) = 0;
    // Flushes and closes; throws FatalIoError when the host reports a failure.
    virtual void close() = 0;
};

} // namespace zentrav
