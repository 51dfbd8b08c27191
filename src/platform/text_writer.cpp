#include "platform/text_writer.h"

#include "platform/signals.h"

namespace zentrav {

void TextWriter::open(std::unique_ptr<OutputStream> stream, std::string name) {
    stream_ = std::move(stream);
    name_ = std::move(name);
    buffer_.clear();
    buffer_.reserve(BUFFER_SIZE);
    written_ = 0;
}

void TextWriter::flush() {
    if (stream_ == nullptr || buffer_.empty()) {
        buffer_.clear();
        return;
    }
    throwIfInterrupted();
    stream_->write(buffer_.data(), buffer_.size());
    written_ += static_cast<long long>(buffer_.size());
    buffer_.clear();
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
    buffer_.clear();
}

} // namespace zentrav
