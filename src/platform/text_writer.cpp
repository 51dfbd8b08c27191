#include "platform/text_writer.h"

#include "platform/signals.h"

namespace zentrav {

namespace {

// Room past BUFFER_SIZE for the longest text made in place (a DXF group, a
// TARN statement of up to 12 values), so that reserving it never grows the
// buffer.
constexpr std::size_t ROOM_FOR_ONE_TEXT = 2048;

} // namespace

void TextWriter::open(std::unique_ptr<OutputStream> stream, std::string name) {
    stream_ = std::move(stream);
    name_ = std::move(name);
    buffer_.assign(BUFFER_SIZE + ROOM_FOR_ONE_TEXT, '\0');
    used_ = 0;
    written_ = 0;
}

void TextWriter::flush() {
    if (stream_ == nullptr || used_ == 0) {
        used_ = 0;
        return;
    }
    throwIfInterrupted();
    stream_->write(buffer_.data(), used_);
    written_ += static_cast<long long>(used_);
    used_ = 0;
}

void TextWriter::moveTextToFront(std::size_t size) {
    const std::size_t waiting = used_;
    flush();
    std::memmove(buffer_.data(), buffer_.data() + waiting, size);
}

void TextWriter::close() {
    if (stream_ == nullptr) {
        return;
    }
    flush();
    stream_->close();
    stream_.reset();
}

void TextWriter::abandon() {
    stream_.reset();
    used_ = 0;
}

} // namespace zentrav
