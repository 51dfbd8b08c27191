#pragma once
// A text file written line by line through a large buffer; every line ends
// with CR LF, as both drawing formats require. Used for the target of a
// translation and for the program's own text files (options, tables).

#include "platform/streams.h"

#include <memory>
#include <string>
#include <string_view>

namespace zentrav {

class TextWriter {
public:
    static constexpr std::size_t BUFFER_SIZE = 1 << 16;

    void open(std::unique_ptr<OutputStream> stream, std::string name);
    bool isOpen() const { return stream_ != nullptr; }
    const std::string& name() const { return name_; }
    // Flushes and closes; throws FatalIoError on a failed write or close,
    // and then stays open: the file is incomplete, and its owner drops it
    // with abandon() (the last block often reaches the host only here).
    void close();
    // Drops the stream without flushing (after a failure or a cancellation).
    void abandon();

    void write(std::string_view text) {
        if (buffer_.size() + text.size() > BUFFER_SIZE) {
            flush();
        }
        buffer_.append(text);
    }
    void write(char character) {
        if (buffer_.size() >= BUFFER_SIZE) {
            flush();
        }
        buffer_.push_back(character);
    }
    void endLine() { write(std::string_view("\r\n", 2)); }
    void writeLine(std::string_view text) {
        write(text);
        endLine();
    }
    void flush();
    // Bytes written so far, buffered ones included.
    long long size() const { return written_ + static_cast<long long>(buffer_.size()); }

private:
    std::unique_ptr<OutputStream> stream_;
    std::string name_;
    std::string buffer_;
    long long written_ = 0;
};

} // namespace zentrav
