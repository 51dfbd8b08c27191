/*
 * Stores entity records as a stream of binary fields and reads them back. A write passes from
 * transferBody through BodyWriter and the put functions into a buffer that is flushed when the
 * next field would not fit; a read passes through the same transferBody, BodyReader and the take
 * functions, which refill a read-ahead block on demand. Since one field list serves both
 * directions, the order of its operands is the file format. A BlockFile is used either for writing
 * or for reading, and a written one has to be closed with closeBlockFile, or its last buffered
 * bytes are lost.
 */
#include "dxf_reader/block_file.h"

#include "tarn_writer/remarks.h"
#include "tarn_writer/translation.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

namespace zentrav {

namespace {

constexpr std::size_t REAL_BYTES = 6;
constexpr std::size_t TEXT80_CHARACTERS = 79;
constexpr std::size_t TEXT13_CHARACTERS = 12;

// ---- writing

void flushOutput(BlockFile& file) {
    if (!file.buffer.empty()) {
        file.output->write(file.buffer.data(), file.buffer.size());
        file.buffer.clear();
    }
}

void putBytes(BlockFile& file, const char* bytes, std::size_t size) {
    // Flushing first keeps the buffer within its reserved size and each field in one piece. With
    // 65530 bytes held, a 6-byte real still fits exactly, and the next field causes the flush.
    if (file.buffer.size() + size > BLOCK_FILE_BUFFER) {
        flushOutput(file);
    }
    file.buffer.insert(file.buffer.end(), bytes, bytes + size);
}

void putInteger(BlockFile& file, std::int16_t number) {
    // Going through the unsigned type keeps the bit pattern of negative numbers: -2 becomes the
    // bytes FE FF.
    const auto bits = static_cast<std::uint16_t>(number);
    const char bytes[2] = {static_cast<char>(bits & 0xFFU), static_cast<char>(bits >> 8U)};
    putBytes(file, bytes, 2);
}

void putReal(BlockFile& file, const Float48& number) {
    char bytes[REAL_BYTES];
    number.writeBytes(bytes);
    putBytes(file, bytes, REAL_BYTES);
}

// A length byte, the characters (at most capacity) and zeros up to
// capacity characters.
void putText(BlockFile& file, const std::string& text, std::size_t capacity) {
    // Longer text is cut without notice. The field has a fixed size whatever the text: four
    // characters at capacity 12 make a length byte of 4, the characters and eight zeros, 13 bytes
    // in all. The capacity must not exceed 79, the room in the local array.
    const std::size_t length = std::min(text.size(), capacity);
    std::array<char, TEXT80_CHARACTERS + 1> bytes{};
    bytes[0] = static_cast<char>(length);
    std::memcpy(bytes.data() + 1, text.data(), length);
    putBytes(file, bytes.data(), capacity + 1);
}

// ---- reading

// True when size more bytes can be taken; reads ahead as needed, always a
// whole block after the bytes left over from the last one.
bool bytesLeft(BlockFile& file, std::size_t size) {
    if (file.input == nullptr) {
        return false;
    }
    // A loop, because a read may deliver fewer bytes than asked for. If 4 bytes are left when a
    // 6-byte real is wanted, they move to the front and the next block is read in behind them; the
    // extra LONGEST_RECORD bytes of the buffer make room for this.
    while (file.limit - file.position < size && !file.inputEnded) {
        if (file.readAhead == nullptr) {
            file.readAhead =
                std::make_unique_for_overwrite<char[]>(BLOCK_FILE_BUFFER + LONGEST_RECORD);
        }
        const std::size_t left = file.limit - file.position;
        assert(left < LONGEST_RECORD); // less than one field is ever left over
        if (left > 0) {
            std::memmove(file.readAhead.get(), file.readAhead.get() + file.position, left);
            // Moves and fills are counted because either one destroys the picture of the file from
            // its first byte, which rewindBlockFile relies on.
            ++file.changes;
        }
        const std::size_t got = file.input->read(file.readAhead.get() + left, BLOCK_FILE_BUFFER);
        if (got == 0) {
            // Without a move nothing was read over: the buffer still holds
            // what it held, the whole file when it took it in one read.
            file.inputEnded = true;
            // The left-over bytes have been moved to the front, so position and limit have to
            // follow them even though nothing new came in.
            if (left > 0) {
                file.position = 0;
                file.limit = left;
            }
            break;
        }
        file.position = 0;
        file.limit = left + got;
        ++file.changes;
    }
    return file.limit - file.position >= size;
}

bool takeBytes(BlockFile& file, char* bytes, std::size_t size) {
    // A field is taken whole or not at all: on failure neither position nor the caller's bytes
    // change.
    if (!bytesLeft(file, size)) {
        return false;
    }
    std::memcpy(bytes, file.readAhead.get() + file.position, size);
    file.position += size;
    return true;
}

bool takeInteger(BlockFile& file, std::int16_t& number) {
    char bytes[2];
    if (!takeBytes(file, bytes, 2)) {
        return false;
    }
    // Without the step through unsigned char, a byte such as 0x80 could be sign-extended and spoil
    // the other half of the number.
    const auto low = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]));
    const auto high = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[1]));
    number = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8U)));
    return true;
}

bool takeReal(BlockFile& file, Float48& number) {
    char bytes[REAL_BYTES];
    if (!takeBytes(file, bytes, REAL_BYTES)) {
        return false;
    }
    number = Float48::readBytes(bytes);
    return true;
}

// The text of a text80 or text13 field; a length byte beyond the capacity
// (a damaged file) counts as the capacity.
bool takeText(BlockFile& file, std::string& text, std::size_t capacity) {
    std::array<char, TEXT80_CHARACTERS + 1> bytes{};
    // The whole field is consumed even when the text is shorter, so that the next field starts in
    // the right place.
    if (!takeBytes(file, bytes.data(), capacity + 1)) {
        return false;
    }
    const std::size_t length =
        std::min(static_cast<std::size_t>(static_cast<unsigned char>(bytes[0])), capacity);
    text.assign(bytes.data() + 1, length);
    return true;
}

// ---- the bodies, described once for both directions

// Writes the fields it is given.
struct BodyWriter {
    BlockFile& file;
    bool real(const Float48& number) {
        putReal(file, number);
        return true;
    }
    bool integer(const std::int16_t& number) {
        putInteger(file, number);
        return true;
    }
    bool flag(const bool& set) {
        putInteger(file, set ? 1 : 0);
        return true;
    }
    bool text(const std::string& text, std::size_t capacity) {
        putText(file, text, capacity);
        return true;
    }
};

// Reads the fields it is given; false once the file ends.
struct BodyReader {
    BlockFile& file;
    bool real(Float48& number) { return takeReal(file, number); }
    bool integer(std::int16_t& number) { return takeInteger(file, number); }
    bool flag(bool& set) {
        std::int16_t number = 0;
        if (!takeInteger(file, number)) {
            return false;
        }
        // Any non-zero number counts as set, and set keeps its old value when the file ends first.
        set = number != 0;
        return true;
    }
    bool text(std::string& text, std::size_t capacity) { return takeText(file, text, capacity); }
};

// Record is DxfEntityRecord for reading and const DxfEntityRecord for
// writing, so that the one list of fields serves both.
template <typename Io, typename Record> bool point(Io& io, Record& record, int slot) {
    // The && operators fix the order x, y, z and stop at the first field that cannot be read.
    return io.real(record.pointX[slot]) && io.real(record.pointY[slot]) &&
           io.real(record.pointZ[slot]);
}

template <typename Io, typename Record> bool matrix(Io& io, Record& record) {
    if (!io.flag(record.hasOcs)) {
        return false;
    }
    // When reading, hasOcs has just been taken from the file, so it decides whether nine reals
    // follow. The part takes 2 bytes without a matrix and 56 with one; without one, ocsMatrix
    // keeps its former contents.
    if (record.hasOcs) {
        for (auto& row : record.ocsMatrix.m) {
            for (auto& element : row) {
                if (!io.real(element)) {
                    return false;
                }
            }
        }
    }
    return true;
}

template <typename Io, typename Record> bool attributes(Io& io, Record& record) {
    return io.integer(record.colour) && io.integer(record.level) && io.integer(record.lineType);
}

template <typename Io, typename Record>
bool transferBody(Io& io, BlockRecordCode code, Record& record) {
    // Adding, removing or reordering a field changes the format for writer and reader alike. The
    // longest body is that of RECORD_INSERT, 203 bytes with a matrix, which with its code stays
    // well below LONGEST_RECORD.
    switch (code) {
    case RECORD_BASE_X:
        return io.real(record.pointX[3]);
    case RECORD_BASE_Y:
        return io.real(record.pointY[3]);
    case RECORD_BASE_Z:
        return io.real(record.pointZ[3]);
    case RECORD_LINE:
        return point(io, record, 1) && point(io, record, 2) && attributes(io, record);
    case RECORD_POINT:
        return point(io, record, 1) && io.integer(record.colour) && io.integer(record.level);
    case RECORD_CIRCLE:
        return point(io, record, 1) && io.real(record.group40) && matrix(io, record) &&
               attributes(io, record);
    case RECORD_ARC:
        return point(io, record, 1) && io.real(record.group40) && io.real(record.group50) &&
               io.real(record.group51) && matrix(io, record) && attributes(io, record);
    case RECORD_FACE:
    case RECORD_SOLID:
        return point(io, record, 1) && point(io, record, 2) && point(io, record, 3) &&
               point(io, record, 4) && attributes(io, record);
    case RECORD_TEXT:
        return io.real(record.pointX[1]) && io.real(record.pointY[1]) && io.real(record.group40) &&
               io.real(record.group50) && io.real(record.group41) && io.real(record.pointX[2]) &&
               matrix(io, record) && attributes(io, record) &&
               io.text(record.textValue, TEXT80_CHARACTERS);
    case RECORD_INSERT:
        return point(io, record, 1) && io.real(record.group41) && io.real(record.group42) &&
               io.real(record.group43) && io.real(record.group50) && matrix(io, record) &&
               io.real(record.elevation) && attributes(io, record) &&
               io.text(record.nameValue, TEXT80_CHARACTERS) &&
               io.text(record.layerName, TEXT13_CHARACTERS);
    case RECORD_DIMENSION:
        return io.text(record.nameValue, TEXT80_CHARACTERS) && io.integer(record.group70) &&
               io.real(record.pointZ[1]) && matrix(io, record) && io.integer(record.colour);
    default: // the begin and end of polylines and meshes, and unknown codes
        return true;
    }
}

bool openForReading(std::unique_ptr<InputStream> input, const std::string& name, BlockFile& file) {
    // The reset comes before the null check, so a failed open leaves an empty BlockFile rather
    // than the previous one.
    file = BlockFile{};
    if (input == nullptr) {
        return false;
    }
    file.name = name;
    file.input = std::move(input);
    return true;
}

} // namespace

bool createBlockFile(HostFiles& files, const std::string& name, BlockFile& file) {
    // This drops whatever file held, including bytes not yet written, so an earlier file has to be
    // closed first. The name must not be a reference to file.name, which is emptied here before it
    // is used.
    file = BlockFile{};
    file.output = files.create(name);
    if (file.output == nullptr) {
        return false;
    }
    file.name = name;
    file.buffer.reserve(BLOCK_FILE_BUFFER);
    return true;
}

bool openBlockFileNamed(HostFiles& files, const std::string& name, BlockFile& file) {
    return openForReading(files.openRead(name), name, file);
}

bool openBlockFile(DxfToTarnTranslation& translation, std::string_view blockName, BlockFile& file) {
    file = BlockFile{};
    if (!translation.workDirectory.isOpen()) {
        return false; // no block has been stored: there is no file to open
    }
    return openBlockFileNamed(translation.shell.files, blockFileName(translation, blockName), file);
}

void writeBlockRecord(BlockFile& file, BlockRecordCode code, const DxfEntityRecord& record) {
    // The code goes first, because the reader needs it to know which fields follow.
    putInteger(file, code);
    BodyWriter writer{file};
    transferBody(writer, code, record);
}

bool readBlockRecordCode(BlockFile& file, BlockRecordCode& code) {
    // A single stray byte at the end is not enough for a code and counts as the end of the file.
    return takeInteger(file, code);
}

bool readBlockRecordBody(BlockFile& file, BlockRecordCode code, DxfEntityRecord& record) {
    BodyReader reader{file};
    return transferBody(reader, code, record);
}

void rewindBlockFile(BlockFile& file) {
    if (file.input == nullptr) {
        return;
    }
    file.position = 0;
    // At most one change means that one read brought in everything and nothing was moved since.
    // The end must also have been seen: a file read only in part is read again, even if the buffer
    // happens to hold all of it.
    if (file.inputEnded && file.changes <= 1) {
        return; // the whole file is in the buffer from its first byte
    }
    file.input->rewind();
    // An empty range forces a fresh read at the next field, while the allocated buffer is kept for
    // reuse.
    file.limit = 0;
    file.changes = 0;
    file.inputEnded = false;
}

void closeBlockFile(BlockFile& file) {
    if (file.output != nullptr) {
        // Taken out first: a failed write or close leaves no half-open file.
        std::unique_ptr<OutputStream> output = std::move(file.output);
        if (!file.buffer.empty()) {
            // If this throws, file.output is already null, so a second closeBlockFile writes
            // nothing and just resets the rest.
            output->write(file.buffer.data(), file.buffer.size());
        }
        output->close();
    }
    file = BlockFile{};
}

// No code precedes the number, so the reader has to know from elsewhere how many reals to expect,
// or read until readBlockReal returns false.
void writeBlockReal(BlockFile& file, const Float48& number) {
    putReal(file, number);
}

bool readBlockReal(BlockFile& file, Float48& number) {
    return takeReal(file, number);
}

} // namespace zentrav
