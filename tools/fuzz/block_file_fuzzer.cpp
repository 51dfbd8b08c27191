// libFuzzer harness of the block file reader on its own: the rest of an
// input after its first byte is a block file (block_file.h), as a damaged
// or hostile work file could hold it, handed over by a stream that gives at
// most a few bytes at a time (the first byte chooses how many, or the whole
// file at once) so that the read-ahead's refills and moves are walked.
// With the first byte's top bit set the file is read as a mesh work file of
// plain reals instead. Every record (or real) is read and written again
// into a new block file. What must hold, else the harness aborts and
// libFuzzer keeps the input: the reading ends, takes at least two bytes a
// record, reads the same records again after a rewind, and the file written
// from them reads back as the same records (the same bytes once written
// again). Crashes, sanitizer reports, leaks and hangs are libFuzzer's own.

#include "dxf_reader/block_file.h"
#include "dxf_reader/entity_record.h"
#include "support/memory_files.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace zentrav;

// A stream over bytes in memory that gives at most chunk bytes a read.
class ChunkedStream : public InputStream {
public:
    ChunkedStream(std::string_view bytes, std::size_t chunk) : bytes_(bytes), chunk_(chunk) {}
    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t count = std::min({size, chunk_, bytes_.size() - position_});
        std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        return count;
    }
    void rewind() override { position_ = 0; }

private:
    std::string_view bytes_;
    std::size_t chunk_;
    std::size_t position_ = 0;
};

void fail(const char* what, std::size_t size) {
    std::fprintf(stderr, "block file of %zu bytes: %s\n", size, what);
    std::abort();
}

BlockFile openOver(std::string_view bytes, std::size_t chunk) {
    BlockFile file;
    file.name = "FUZZ.BLK";
    file.input = std::make_unique<ChunkedStream>(bytes, chunk);
    return file;
}

// Every record of file written into a new block file; the new file's bytes.
// The record count goes to records.
std::string copyRecords(BlockFile& file, std::size_t& records) {
    MemoryFiles files;
    BlockFile copy;
    if (!createBlockFile(files, "COPY.BLK", copy)) {
        fail("the copy cannot be created", 0);
    }
    records = 0;
    BlockRecordCode code = 0;
    DxfEntityRecord record;
    while (readBlockRecordCode(file, code)) {
        resetEntity(record); // as the replay of a block does before each body
        const bool whole = readBlockRecordBody(file, code, record);
        ++records;
        if (!whole) {
            break; // a body cut short by the end of the file is the last record
        }
        writeBlockRecord(copy, code, record);
    }
    closeBlockFile(copy);
    return files.fileBytes("COPY.BLK").value_or("");
}

std::string copyReals(BlockFile& file, std::size_t& records) {
    MemoryFiles files;
    BlockFile copy;
    if (!createBlockFile(files, "COPY.COL", copy)) {
        fail("the copy cannot be created", 0);
    }
    records = 0;
    Float48 number;
    while (readBlockReal(file, number)) {
        ++records;
        writeBlockReal(copy, number);
    }
    closeBlockFile(copy);
    return files.fileBytes("COPY.COL").value_or("");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const bool reals = (data[0] & 0x80U) != 0;
    const std::size_t chunkChoice = data[0] & 0x7FU;
    const std::size_t chunk = chunkChoice == 0 ? BLOCK_FILE_BUFFER : chunkChoice;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto copy = [reals](BlockFile& file, std::size_t& records) {
        return reals ? copyReals(file, records) : copyRecords(file, records);
    };

    BlockFile file = openOver(bytes, chunk);
    std::size_t records = 0;
    const std::string first = copy(file, records);
    if (records > bytes.size() / 2) {
        fail("more records than the file has pairs of bytes", bytes.size());
    }
    rewindBlockFile(file);
    std::size_t again = 0;
    if (copy(file, again) != first || again != records) {
        fail("a rewound file reads other records", bytes.size());
    }
    closeBlockFile(file);

    BlockFile written = openOver(first, chunk);
    std::size_t recordsWritten = 0;
    const std::string second = copy(written, recordsWritten);
    closeBlockFile(written);
    if (second != first) {
        fail("a written file does not read back as the records written", bytes.size());
    }
    return 0;
}
