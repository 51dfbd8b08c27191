#pragma once
// The source of a translation, read one character at a time from a large
// buffer. A line ends at CR LF, at a lone LF or at a lone CR, so files
// written on this host read the same as DOS files; a Ctrl-Z byte ends the
// text as it does on DOS. The readers above never pass a line end: they test
// eoln() and the caller moves on with skipLine().

#include "platform/streams.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zentrav {

// The length of the line at the start of text: up to its first CR or LF,
// else the whole of text. Eight bytes are looked at in one step while the
// text holds them: every byte above CR is part of the line, and the first
// byte of the eight below 14, if any, is found exactly (a byte of 128 or
// more is never taken for one); only such a byte is then compared with CR
// and LF.
std::size_t lineLength(std::string_view text);

class SourceText {
public:
    static constexpr std::size_t DEFAULT_CHUNK = 1 << 16;

    // Takes over the stream; chunkSize lets tests read in tiny pieces.
    void open(std::unique_ptr<InputStream> stream,
              std::string name,
              std::size_t chunkSize = DEFAULT_CHUNK);
    // A source held in memory (tests, FTEXT contents).
    void openText(std::string text, std::string name, std::size_t chunkSize = DEFAULT_CHUNK);
    void close();
    bool isOpen() const { return stream_ != nullptr; }
    const std::string& name() const { return name_; }
    // Back to the first character, for the next pass over the source.
    void rewind();

    // True when the next character is a line end or there is nothing left.
    bool eoln() {
        if (position_ == limit_ && !fill()) {
            return true;
        }
        const char next = buffer_[position_];
        return next == '\r' || next == '\n';
    }
    // True when nothing is left to read.
    bool eof() { return position_ == limit_ && !fill(); }
    // The next character of the line, consumed. At a line end (or the end
    // of the text) returns '\r' and consumes nothing.
    char read() {
        if (eoln()) {
            return '\r';
        }
        return buffer_[position_++];
    }
    // The next character without consuming it ('\r' at a line end).
    char peek() { return eoln() ? '\r' : buffer_[position_]; }
    // Discards the rest of the current line and its line end.
    void skipLine() {
        // The common case in place: the readers stop at the line end, and
        // the buffer holds all of it.
        if (limit_ - position_ >= 2) {
            const char next = buffer_[position_];
            if (next == '\n' || (next == '\r' && buffer_[position_ + 1] == '\n')) {
                position_ += next == '\n' ? 1 : 2;
                ++lineNumber_;
                return;
            }
        }
        skipRestOfLine();
    }
    // The unread bytes of the buffer, line ends included (empty when the
    // buffer is used up: read() or eoln() then fill it), for readers that
    // take a field in one step; skip() consumes count of them, which must
    // not include a line end.
    std::string_view buffered() const { return {buffer_.data() + position_, limit_ - position_}; }
    void skip(std::size_t count) { position_ += count; }
    // Number of line ends passed so far (0 on the first line).
    long lineNumber() const { return lineNumber_; }

private:
    bool fill();
    void skipRestOfLine();

    std::unique_ptr<InputStream> stream_;
    std::string name_;
    std::vector<char> buffer_;
    std::size_t position_ = 0; // next unread byte of buffer_
    std::size_t limit_ = 0;    // end of the valid bytes of buffer_
    bool ended_ = false;       // the stream is exhausted or a Ctrl-Z was met
    long lineNumber_ = 0;
};

} // namespace zentrav
