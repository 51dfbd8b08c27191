#pragma once
// A text file written line by line through a large buffer; every line ends
// with CR LF, as both drawing formats require. Used for the target of a
// translation and for the program's own text files (options, tables).

#include "platform/streams.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

    // A text that would take the buffer past BUFFER_SIZE goes after the
    // buffered bytes are written out; one longer than the buffer is
    // buffered whole all the same.
    void write(std::string_view text) {
        if (used_ + text.size() > BUFFER_SIZE) {
            flush();
        }
        if (text.size() > buffer_.size() - used_) {
            buffer_.resize(used_ + text.size());
        }
        std::memcpy(buffer_.data() + used_, text.data(), text.size());
        used_ += text.size();
    }
    void write(char character) { write(std::string_view(&character, 1)); }
    void endLine() { write(std::string_view("\r\n", 2)); }
    void writeLine(std::string_view text) {
        write(text);
        endLine();
    }

    // A text made in place: room for at most size bytes at the end of the
    // buffer, where the caller writes the text before handing its end to
    // commit. The text then goes out as write would send it.
    char* reserve(std::size_t size) {
        if (size > buffer_.size() - used_) {
            buffer_.resize(used_ + size);
        }
        return buffer_.data() + used_;
    }
    void commit(const char* end) {
        const auto size = static_cast<std::size_t>(end - (buffer_.data() + used_));
        if (used_ + size > BUFFER_SIZE && used_ > 0) {
            moveTextToFront(size);
        }
        used_ += size;
    }

    void flush();
    // Bytes written so far, buffered ones included.
    long long size() const { return written_ + static_cast<long long>(used_); }

private:
    // Writes out the buffered bytes before a text of size bytes made in
    // place after them, and moves that text to the buffer's start.
    void moveTextToFront(std::size_t size);

    std::unique_ptr<OutputStream> stream_;
    std::string name_;
    std::vector<char> buffer_; // BUFFER_SIZE and some room for a text made in place
    std::size_t used_ = 0;     // bytes of buffer_ waiting to be written
    long long written_ = 0;
};

} // namespace zentrav
