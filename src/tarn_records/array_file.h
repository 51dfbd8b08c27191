#pragma once
// The array file: the values of one ARRAY statement of a TARN drawing (polygon
// points, spline nodes or spans, hatch lines, a dimension's geometry) in a
// work file of 6-byte Float48 records, in the statement's order, no header.
// The ARRAY statement writes it; the first statement that uses the array
// reads and deletes it.

#include "common/float48.h"
#include "platform/host_files.h"
#include "platform/streams.h"
#include "platform/work_directory.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zentrav {

constexpr std::size_t ARRAY_RECORD_SIZE = 6; // one Float48 per record
// Whole records, just over 64 KiB: a read asks for at least 64 KiB, so the
// host's stream hands the bytes over without copying them through a buffer
// of its own.
constexpr std::size_t ARRAY_BUFFER_SIZE = 6 * 10'924;
// Whole records, just under 1 KiB, which the allocator keeps at hand: the
// first read of an array and the room its records are first written into.
// Most arrays hold a few dozen records, and a 64 KiB buffer made and dropped
// for each of them costs more than the records; a larger array reads on in
// ARRAY_BUFFER_SIZE blocks.
constexpr std::size_t ARRAY_FIRST_BLOCK = 6 * 170;

// One array file while it is written or read. Records go through the
// buffer, so writing or reading a value is no system call of its own.
struct ArrayFile {
    std::string name;                     // the name the file was opened under
    std::unique_ptr<OutputStream> output; // set while the file is written
    std::unique_ptr<InputStream> input;   // set while the file is read
    std::vector<char> buffer;             // writing: room for records (grows as needed)
    std::size_t buffered = 0;          // writing: bytes of buffer holding records not yet written
    std::unique_ptr<char[]> readAhead; // reading: readAheadSize bytes, not cleared
    std::size_t readAheadSize = 0;     // reading: ARRAY_FIRST_BLOCK, then ARRAY_BUFFER_SIZE
    std::size_t position = 0;          // reading: next unread byte of readAhead
    std::size_t filled = 0;            // reading: bytes of readAhead read ahead
    bool inputEnded = false;           // reading: the stream has nothing more
    long long recordCount = 0;         // records written or read so far
};

// The work-file name of an array: the name upper-cased, then ".ARR" (the
// work directory makes it a safe file name: "../X" stays inside).
std::string arrayFileName(std::string_view arrayName);

// Creates the array's file in the work directory, replacing one of the same
// name. False when it cannot be created or there is no work directory (the
// file is then not open).
bool createArrayFile(HostFiles& files,
                     const WorkDirectory& directory,
                     std::string_view arrayName,
                     ArrayFile& file);
// Appends one record. A failed write raises FatalIoError.
void writeArrayRecord(ArrayFile& file, Float48 value);

// Opens the array's file for reading. False when there is no such file (or
// no work directory); a file that is there but cannot be opened raises
// FatalIoError.
bool openArrayFile(HostFiles& files,
                   const WorkDirectory& directory,
                   std::string_view arrayName,
                   ArrayFile& file);
// The next record into value; false at the end of the file (a trailing
// piece shorter than a record also ends it), value then unchanged.
bool readArrayRecord(ArrayFile& file, Float48& value);

// Writes what is buffered and closes the file, or ends its reading.
// Nothing happens for a file that is not open.
void closeArrayFile(ArrayFile& file);
// Deletes the array's file from the work directory; false when there was
// none or it could not be deleted.
bool deleteArrayFile(HostFiles& files, const WorkDirectory& directory, std::string_view arrayName);

} // namespace zentrav
