#pragma once
// The block file: the entities of one DXF block, prepared as the ENTITIES
// section prepares them and moved so that the block's base point is the
// origin, kept as binary records in a work file until the drawing's INSERTs
// and DIMENSIONs replay them. A record is a 16-bit little-endian code and
// its body: Float48 reals, 16-bit little-endian integers, text80 and text13
// fields (a length byte and 79 or 12 character bytes, zeros beyond the
// text). The file starts with the three base-point records (10, 20, 30).
// Writing and reading go through a buffer, so a file is never held whole.
//
// Bodies, in order (p = three reals x, y, z; m = has-matrix integer 0 or 1,
// then the 9 reals of ocsMatrix row by row when 1; c, l, t = colour, level,
// line type integers):
//   10, 20, 30  base x, y, z (read into point slot 3)
//   1 line      p1, p2, c, l, t
//   2 point     p1, c, l
//   3 circle    p1 (centre), radius, m, c, l, t
//   4 arc       p1, radius, start angle, end angle, m, c, l, t
//   5, 6 face   p1 to p4, c, l, t
//   9 text      x1, y1, height, rotation, width factor, x2 (alignment), m,
//               c, l, t, text80 text
//   11 insert   p1, x, y, z scale, rotation, m, elevation, c, l, t, text80
//               block name, text13 layer name
//   18 dimension  text80 block name, integer type (group 70), real z of the
//               definition point, m, integer colour
//   161, 162, 163, 14  begin of a 2D polyline, 3D polyline, mesh; end: none

#include "dxf_records/dxf_entity_record.h"
#include "platform/host_files.h"
#include "platform/streams.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zentrav {

struct DxfToTarnTranslation;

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
constexpr BlockRecordCode RECORD_BEGIN_POLYLINE = 16; // read as a begin of a polyline too
constexpr BlockRecordCode RECORD_DIMENSION = 18;
constexpr BlockRecordCode RECORD_BASE_Y = 20;
constexpr BlockRecordCode RECORD_BASE_Z = 30;
constexpr BlockRecordCode RECORD_BEGIN_2D_POLYLINE = 161;
constexpr BlockRecordCode RECORD_BEGIN_3D_POLYLINE = 162;
constexpr BlockRecordCode RECORD_BEGIN_MESH = 163;

// Bytes written, and read, at a time. A read asks for the whole block, so
// that the host's stream hands it over without a buffer of its own.
constexpr std::size_t BLOCK_FILE_BUFFER = 1 << 16;
constexpr std::size_t LONGEST_RECORD = 512; // more than any record's code and body

// One block file while it is written or read.
struct BlockFile {
    std::string name;                     // the work-file name it was opened under
    std::unique_ptr<OutputStream> output; // set while the file is written
    std::unique_ptr<InputStream> input;   // set while the file is read
    std::vector<char> buffer;             // writing: bytes not written yet
    std::unique_ptr<char[]> readAhead;    // reading: the bytes read ahead (made at the first read)
    std::size_t position = 0;             // reading: next unread byte of readAhead
    std::size_t limit = 0;                // reading: end of the valid bytes
    int changes = 0;                      // reading: fills and moves of readAhead since the start
    bool inputEnded = false;              // reading: the stream has nothing more
};

// Creates (or replaces) the file called name for writing; false when it
// cannot be created.
bool createBlockFile(HostFiles& files, const std::string& name, BlockFile& file);
// Opens the file called name for reading; false when there is none.
bool openBlockFileNamed(HostFiles& files, const std::string& name, BlockFile& file);
// Opens the block file of a block (the name as an INSERT or DIMENSION gives
// it) in the translation's work directory for reading; false when there is
// none: no block was stored yet, or none under that name.
bool openBlockFile(DxfToTarnTranslation& translation, std::string_view blockName, BlockFile& file);

// Appends the record of code with its body taken from record (the fields
// each code's body holds, above). A failed write raises FatalIoError.
void writeBlockRecord(BlockFile& file, BlockRecordCode code, const DxfEntityRecord& record);
// Reads the next record's code; false at the end of the file.
bool readBlockRecordCode(BlockFile& file, BlockRecordCode& code);
// Reads the body of a record of code into record: the caller has reset the
// record (resetEntity for the code's kind), the fields of the body are
// overwritten and the others are left alone; codes without a body (and
// unknown codes) read nothing. A body cut short by the end of the file
// leaves the rest of the record as it was and returns false.
bool readBlockRecordBody(BlockFile& file, BlockRecordCode code, DxfEntityRecord& record);
// Back to the first record, for another pass over the block (a file that
// the buffer holds whole is not read again).
void rewindBlockFile(BlockFile& file);
// Flushes what is buffered and closes, or ends the reading. A failed write
// or close raises FatalIoError (the file is closed all the same).
void closeBlockFile(BlockFile& file);

// Plain reals in a file of the same kind (the mesh work files of blocks:
// points as three Float48 x, y, z).
void writeBlockReal(BlockFile& file, const Float48& number);
bool readBlockReal(BlockFile& file, Float48& number);

} // namespace zentrav
