/*
 * Refills one chunk buffer from an InputStream and moves through it, so the inline readers of
 * SourceText reach the stream only when position_ meets limit_. fill() overwrites the previous
 * chunk, so a pointer or view into the buffer does not outlive it. skipRestOfLine() takes the
 * lines that skipLine() cannot finish in place: lineLength() finds the line end and fill() crosses
 * chunks. Text held in memory goes the same way, through a small stream over a string.
 */
#include "platform/source_text.h"

#include "platform/signals.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace zentrav {

namespace {

class StringStream : public InputStream {
public:
    explicit StringStream(std::string text) : text_(std::move(text)) {}
    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t count = std::min(size, text_.size() - position_);
        std::memcpy(buffer, text_.data() + position_, count);
        position_ += count;
        return count;
    }
    void rewind() override { position_ = 0; }

private:
    std::string text_;
    std::size_t position_ = 0;
};

constexpr char CTRL_Z = 26;

} // namespace

void SourceText::open(std::unique_ptr<InputStream> stream,
                      std::string name,
                      std::size_t chunkSize) {
    stream_ = std::move(stream);
    name_ = std::move(name);
    // At least one byte: a read of size 0 would return 0, which fill() takes for the end of the
    // stream.
    buffer_.assign(std::max<std::size_t>(chunkSize, 1), '\0');
    position_ = limit_ = 0;
    ended_ = false;
    lineNumber_ = 0;
}

void SourceText::openText(std::string text, std::string name, std::size_t chunkSize) {
    open(std::make_unique<StringStream>(std::move(text)), std::move(name), chunkSize);
}

void SourceText::close() {
    stream_.reset();
    buffer_.clear();
    buffer_.shrink_to_fit();
    position_ = limit_ = 0;
    ended_ = true;
}

void SourceText::rewind() {
    if (stream_ == nullptr) {
        return;
    }
    stream_->rewind();
    position_ = limit_ = 0;
    ended_ = false;
    lineNumber_ = 0;
}

bool SourceText::fill() {
    // After a Ctrl-Z the text before it is still served from the buffer; the next call stops here,
    // and the stream is not read again until rewind() or open() clears ended_.
    if (ended_ || stream_ == nullptr) {
        return false;
    }
    throwIfInterrupted();
    const std::size_t count = stream_->read(buffer_.data(), buffer_.size());
    position_ = 0;
    limit_ = count;
    if (count == 0) {
        ended_ = true;
        return false;
    }
    const char* stop = static_cast<const char*>(std::memchr(buffer_.data(), CTRL_Z, count));
    if (stop != nullptr) {
        // The text stops before the Ctrl-Z: "AB" and then Ctrl-Z leaves limit_ at 2 and returns
        // true, a Ctrl-Z in front leaves 0 and returns false.
        limit_ = static_cast<std::size_t>(stop - buffer_.data());
        ended_ = true;
        return limit_ > 0;
    }
    return true;
}

std::size_t lineLength(std::string_view text) {
    constexpr std::uint64_t ONES = 0x0101010101010101U;
    constexpr std::uint64_t HIGH_BITS = 0x8080808080808080U;
    constexpr std::uint64_t BELOW = 14; // '\r' + 1
    constexpr std::size_t WORD = sizeof(std::uint64_t);
    std::size_t length = 0;
    while (std::endian::native == std::endian::little && length + WORD <= text.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + length, WORD);
        // Subtracting 14 sets the high bit of a byte below 14, and ~word rules out bytes of 128 or
        // more. A borrow can mark a byte wrongly only above a true hit, so the lowest mark is
        // exact. In "ab\rcdefg" it is bit 23, and 23 / 8 gives offset 2.
        const std::uint64_t low = (word - ONES * BELOW) & ~word & HIGH_BITS;
        if (low == 0) {
            length += WORD;
            continue;
        }
        // The bytes are in memory order from the least significant one.
        length += static_cast<std::size_t>(std::countr_zero(low)) / 8;
        const char character = text[length];
        if (character == '\r' || character == '\n') {
            return length;
        }
        ++length; // a control character inside the line
    }
    while (length < text.size()) {
        const auto character = static_cast<unsigned char>(text[length]);
        if (character <= '\r' && (character == '\r' || character == '\n')) {
            break;
        }
        ++length;
    }
    return length;
}

void SourceText::skipRestOfLine() {
    for (;;) {
        if (position_ == limit_ && !fill()) {
            return;
        }
        // The line end is the first CR or LF: one scan up to it, never past
        // it, so a line costs its own length whichever line ends the file
        // uses.
        const char* const start = buffer_.data() + position_;
        const char* const stop = buffer_.data() + limit_;
        const char* const end = start + lineLength({start, limit_ - position_});
        if (end == stop) {
            position_ = limit_;
            continue;
        }
        position_ = static_cast<std::size_t>(end - buffer_.data()) + 1;
        // Counted only when a line end was found, so a last line without one leaves the number as
        // it is.
        ++lineNumber_;
        // The character at end has to be read before the fill() below, which overwrites the chunk
        // that end points into.
        if (*end == '\r') {
            // CR LF is one line end, also when the LF starts the next chunk.
            if (position_ == limit_ && !fill()) {
                return;
            }
            if (buffer_[position_] == '\n') {
                ++position_;
            }
        }
        return;
    }
}

} // namespace zentrav
