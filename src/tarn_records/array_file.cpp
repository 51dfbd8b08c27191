#include "tarn_records/array_file.h"

#include "platform/fatal_io_error.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace zentrav {

std::string arrayFileName(std::string_view arrayName) {
    std::string name(arrayName);
    for (char& character : name) {
        // Only the letters a to z change: other bytes are code page 437 text.
        if (character >= 'a' && character <= 'z') {
            character = static_cast<char>(character - 'a' + 'A');
        }
    }
    name += ".ARR";
    return name;
}

namespace {

enum class ArrayAccess { Write, Read };

// True when the work file called name is there (its last component
// matched exactly, case aside: an array name may hold "*" or "?").
bool workFileExists(HostFiles& files, const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    const auto same = [&last](const std::string& found) {
        return std::equal(found.begin(), found.end(), last.begin(), last.end(), [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) ==
                   std::toupper(static_cast<unsigned char>(b));
        });
    };
    const std::vector<std::string> found = files.findFiles(name);
    return std::any_of(found.begin(), found.end(), same);
}

// Starts file afresh on the array's file in the work directory, created for
// writing or opened for reading. False when there is no work directory or
// the file cannot be created or opened (the file is then not open).
bool startArrayFile(HostFiles& files,
                    const WorkDirectory& directory,
                    std::string_view arrayName,
                    ArrayAccess access,
                    ArrayFile& file) {
    file = ArrayFile{};
    if (!directory.isOpen()) {
        return false;
    }
    file.name = directory.fileName(arrayFileName(arrayName));
    if (access == ArrayAccess::Write) {
        file.output = files.create(file.name);
    } else {
        file.input = files.openRead(file.name);
        if (file.input == nullptr && workFileExists(files, file.name)) {
            // Written by this pass and not to be read back: the host failed.
            // Going on would leave the passes with different blocks.
            throw FatalIoError("open", file.name, "cannot be read");
        }
    }
    // The buffers start at ARRAY_FIRST_BLOCK and grow with the array.
    return file.output != nullptr || file.input != nullptr;
}

} // namespace

bool createArrayFile(HostFiles& files,
                     const WorkDirectory& directory,
                     std::string_view arrayName,
                     ArrayFile& file) {
    return startArrayFile(files, directory, arrayName, ArrayAccess::Write, file);
}

namespace {

// Room for the next record: the buffer made, grown to ARRAY_BUFFER_SIZE
// once the first block is full, then written to the file whenever full.
// Out of line: the record's own path then needs no saved registers.
[[gnu::noinline]] void makeRoomForRecord(ArrayFile& file) {
    if (file.buffer.empty()) {
        file.buffer.resize(ARRAY_FIRST_BLOCK);
    } else if (file.buffer.size() < ARRAY_BUFFER_SIZE) {
        file.buffer.resize(ARRAY_BUFFER_SIZE);
    } else {
        file.output->write(file.buffer.data(), file.buffered);
        file.buffered = 0;
    }
}

} // namespace

void writeArrayRecord(ArrayFile& file, Float48 value) {
    if (file.output == nullptr) {
        return;
    }
    if (file.buffered + ARRAY_RECORD_SIZE > file.buffer.size()) {
        makeRoomForRecord(file);
    }
    value.writeBytes(file.buffer.data() + file.buffered);
    file.buffered += ARRAY_RECORD_SIZE;
    ++file.recordCount;
}

bool openArrayFile(HostFiles& files,
                   const WorkDirectory& directory,
                   std::string_view arrayName,
                   ArrayFile& file) {
    return startArrayFile(files, directory, arrayName, ArrayAccess::Read, file);
}

bool readArrayRecord(ArrayFile& file, Float48& value) {
    if (file.input == nullptr) {
        return false;
    }
    // Refill when less than one record is left: the remaining bytes move to
    // the front and the stream fills the rest, until a whole record is
    // there or the stream has ended.
    while (file.filled - file.position < ARRAY_RECORD_SIZE && !file.inputEnded) {
        const std::size_t left = file.filled - file.position;
        if (file.readAhead == nullptr) {
            file.readAhead = std::make_unique_for_overwrite<char[]>(ARRAY_FIRST_BLOCK);
            file.readAheadSize = ARRAY_FIRST_BLOCK;
        } else if (file.filled == file.readAheadSize && file.readAheadSize < ARRAY_BUFFER_SIZE) {
            // The first block was full: a larger array, read on in large blocks.
            auto larger = std::make_unique_for_overwrite<char[]>(ARRAY_BUFFER_SIZE);
            std::memcpy(larger.get(), file.readAhead.get() + file.position, left);
            file.readAhead = std::move(larger);
            file.readAheadSize = ARRAY_BUFFER_SIZE;
            file.position = 0;
        }
        char* const ahead = file.readAhead.get();
        std::memmove(ahead, ahead + file.position, left);
        file.position = 0;
        const std::size_t got = file.input->read(ahead + left, file.readAheadSize - left);
        file.filled = left + got;
        if (got == 0) {
            file.inputEnded = true;
        }
    }
    if (file.filled - file.position < ARRAY_RECORD_SIZE) {
        return false;
    }
    value = Float48::readBytes(file.readAhead.get() + file.position);
    file.position += ARRAY_RECORD_SIZE;
    ++file.recordCount;
    return true;
}

void closeArrayFile(ArrayFile& file) {
    if (file.output != nullptr) {
        // Taken out first: a failed write or close leaves no half-open file.
        std::unique_ptr<OutputStream> output = std::move(file.output);
        if (file.buffered != 0) {
            output->write(file.buffer.data(), file.buffered);
        }
        file.buffered = 0;
        output->close();
    }
    file.input.reset();
    file.readAhead.reset();
    file.readAheadSize = 0;
    file.buffered = 0;
    file.position = 0;
    file.filled = 0;
}

bool deleteArrayFile(HostFiles& files, const WorkDirectory& directory, std::string_view arrayName) {
    return directory.isOpen() && files.remove(directory.fileName(arrayFileName(arrayName)));
}

} // namespace zentrav
