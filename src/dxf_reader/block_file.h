#pragma once
// The block file: the entities of one DXF block, prepared as the ENTITIES
// section prepares them and moved so that the block's base point is the
// origin, kept as binary records in a work file until the drawing's INSERTs
// and DIMENSIONs replay them. A record is a 16-bit little-endian code and
// its body: Float48 reals, 16-bit little-endian integers, text80 and text13
// fields (a length byte and 79 or 12 character bytes, zeros beyond the
// text). Writing and reading go through a large buffer.

#include "dxf_records/dxf_entity_record.h"
#include "platform/streams.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zentrav {

// Record codes.
using BlockRecordCode = std::int16_t;
constexpr BlockRecordCode RECORD_LINE = 1;
constexpr BlockRecordCode RECORD_POINT = 2;
constexpr BlockRecordCode RECORD_CIRCLE = 3;
constexpr BlockRecordCode RECORD_ARC = 4;
constexpr BlockRecordCode RECORD_FACE = 5; // trace, 3D face or mesh face
constexpr BlockRecordCode RECORD_SOLID = 6;
constexpr BlockRecordCode RECORD_TEXT = 9;
constexpr BlockRecordCode RECORD_BASE_X = 10;
constexpr BlockRecordCode RECORD_INSERT = 11;
constexpr BlockRecordCode RECORD_END_POLYLINE = 14;
constexpr BlockRecordCode RECORD_DIMENSION = 18;
constexpr BlockRecordCode RECORD_BASE_Y = 20;
constexpr BlockRecordCode RECORD_BASE_Z = 30;
constexpr BlockRecordCode RECORD_BEGIN_2D_POLYLINE = 161;
constexpr BlockRecordCode RECORD_BEGIN_3D_POLYLINE = 162;
constexpr BlockRecordCode RECORD_BEGIN_MESH = 163;

constexpr std::size_t BLOCK_FILE_BUFFER = 1 << 16;

// One block file while it is written or read.
struct BlockFile {
    std::string name;                     // the work-file name it was opened under
    std::unique_ptr<OutputStream> output; // set while the file is written
    std::unique_ptr<InputStream> input;   // set while the file is read
    std::vector<char> buffer;             // bytes to write, or read ahead
    std::size_t position = 0;             // reading: next unread byte of buffer
    std::size_t limit = 0;                // reading: end of the valid bytes
    bool inputEnded = false;              // reading: the stream has nothing more
};

// Appends the record of code with its body taken from record (the fields
// each code's body holds). A failed write raises FatalIoError.
void writeBlockRecord(BlockFile& file, BlockRecordCode code, const DxfEntityRecord& record);
// Reads the next record's code; false at the end of the file.
bool readBlockRecordCode(BlockFile& file, BlockRecordCode& code);
// Reads the body of a record of code into record (after resetEntity for
// the code's kind); codes without a body read nothing. A body cut short by
// the end of the file leaves the rest of the record as it was and returns
// false.
bool readBlockRecordBody(BlockFile& file, BlockRecordCode code, DxfEntityRecord& record);
// Back to the first record, for another pass over the block.
void rewindBlockFile(BlockFile& file);
// Flushes what is buffered and closes, or ends the reading.
void closeBlockFile(BlockFile& file);

} // namespace zentrav
