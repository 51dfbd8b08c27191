/*
 * Drives the array file functions against a file system in memory, through full cycles of create,
 * write, close, open and read. What was written is checked as raw bytes or by reading it back, so
 * both the record layout and the buffering are covered. A file has to be closed before its bytes
 * are inspected or it is opened again. The failure cases reuse one ArrayFile after a call has
 * failed, so that object must stay usable then.
 */
#include "platform/fatal_io_error.h"
#include "support/memory_files.h"
#include "tarn_records/array_file.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// The directory is built from the file system, so files has to be declared first: members are
// initialised in the order of declaration.
struct ArrayFileRig {
    MemoryFiles files;
    WorkDirectory directory{files, "CTRL.VAR"};

    // The name goes through arrayFileName as in the tested functions, so "PTS" finds what was
    // created as "pts". A missing file gives a visible text instead of an empty string, which
    // could pass for an empty file.
    std::string bytesOf(std::string_view arrayName) const {
        return files.fileBytes(directory.fileName(arrayFileName(arrayName))).value_or("<none>");
    }
};

TEST(ArrayFileName, UpperCasesTheNameAndAddsArr) {
    EXPECT_EQ(arrayFileName("pts"), "PTS.ARR");
    EXPECT_EQ(arrayFileName("Ab1_z"), "AB1_Z.ARR");
    // Code page 437 letters are not changed.
    EXPECT_EQ(arrayFileName("\x84x"), "\x84X.ARR");
}

TEST(ArrayFile, RecordsAreSixByteFloat48InWrittenOrder) {
    ArrayFileRig rig;
    ArrayFile file;
    ASSERT_TRUE(createArrayFile(rig.files, rig.directory, "pts", file));
    writeArrayRecord(file, Float48(1.0L));
    writeArrayRecord(file, Float48(-0.5L));
    writeArrayRecord(file, Float48(0.0L));
    closeArrayFile(file);

    // 1 = 2^0: exponent byte 129, fraction 0. -0.5: exponent 128, sign bit
    // set in byte 5. 0: every byte 0.
    const std::string expected("\x81\0\0\0\0\0"
                               "\x80\0\0\0\0\x80"
                               "\0\0\0\0\0\0",
                               18);
    // The explicit length of 18, three records of 6 bytes, is needed because the literal holds
    // zero bytes; without it the string would end after the first byte.
    EXPECT_EQ(rig.bytesOf("PTS"), expected);
}

TEST(ArrayFile, ReadsBackEveryRecordAcrossBufferRefills) {
    // One record; the first block exactly and one record more (the read
    // goes on in large blocks); more records than a large buffer holds, so
    // writing flushes and reading refills in the middle of the file.
    const int firstBlock = static_cast<int>(ARRAY_FIRST_BLOCK / ARRAY_RECORD_SIZE);
    const int large = static_cast<int>(ARRAY_BUFFER_SIZE / ARRAY_RECORD_SIZE);
    for (const int count : {1, firstBlock, firstBlock + 1, large * 3 + 7}) {
        SCOPED_TRACE(count);
        ArrayFileRig rig;
        ArrayFile file;
        ASSERT_TRUE(createArrayFile(rig.files, rig.directory, "H", file));
        for (int i = 0; i < count; ++i) {
            // Steps of a quarter are short binary fractions that six bytes hold exactly, so the
            // read loop may compare with ==. Record 0 is -100, record 401 is 0.25.
            writeArrayRecord(file, Float48(i * 0.25L - 100.0L));
        }
        closeArrayFile(file);
        EXPECT_EQ(rig.bytesOf("H").size(), static_cast<std::size_t>(count) * ARRAY_RECORD_SIZE);

        ArrayFile input;
        ASSERT_TRUE(openArrayFile(rig.files, rig.directory, "h", input));
        Float48 value;
        int read = 0;
        bool inOrder = true;
        while (readArrayRecord(input, value)) {
            inOrder = inOrder && static_cast<long double>(value) == read * 0.25L - 100.0L;
            ++read;
        }
        EXPECT_EQ(read, count);
        EXPECT_TRUE(inOrder);
        closeArrayFile(input);
    }
}

TEST(ArrayFile, TrailingPieceShorterThanARecordEndsTheFile) {
    ArrayFileRig rig;
    // Nine bytes: one whole record holding 1 and three bytes of a second. The starting value 7
    // shows that the first read stores its result and that the failing read leaves it alone.
    rig.files.putFile(rig.directory.fileName("P.ARR"), std::string("\x81\0\0\0\0\0\x82\0\0", 9));
    ArrayFile file;
    ASSERT_TRUE(openArrayFile(rig.files, rig.directory, "P", file));
    Float48 value(7.0L);
    ASSERT_TRUE(readArrayRecord(file, value));
    EXPECT_EQ(static_cast<long double>(value), 1.0L);
    EXPECT_FALSE(readArrayRecord(file, value));
    EXPECT_EQ(static_cast<long double>(value), 1.0L);
    EXPECT_FALSE(readArrayRecord(file, value));
}

TEST(ArrayFile, MissingFileDoesNotOpenAndDeleteRemovesIt) {
    ArrayFileRig rig;
    ArrayFile file;
    EXPECT_FALSE(openArrayFile(rig.files, rig.directory, "NONE", file));
    Float48 value;
    EXPECT_FALSE(readArrayRecord(file, value));

    ASSERT_TRUE(createArrayFile(rig.files, rig.directory, "Q", file));
    writeArrayRecord(file, Float48(2.0L));
    closeArrayFile(file);
    EXPECT_TRUE(deleteArrayFile(rig.files, rig.directory, "q"));
    EXPECT_FALSE(openArrayFile(rig.files, rig.directory, "Q", file));
    EXPECT_FALSE(deleteArrayFile(rig.files, rig.directory, "Q"));
}

TEST(ArrayFile, ARecreatedFileReplacesTheOldOne) {
    ArrayFileRig rig;
    ArrayFile file;
    ASSERT_TRUE(createArrayFile(rig.files, rig.directory, "R", file));
    writeArrayRecord(file, Float48(1.0L));
    writeArrayRecord(file, Float48(1.0L));
    closeArrayFile(file);
    // Creating again must empty the file: one record leaves 6 bytes, where overwriting in place
    // would leave 12.
    ASSERT_TRUE(createArrayFile(rig.files, rig.directory, "R", file));
    writeArrayRecord(file, Float48(0.0L));
    closeArrayFile(file);
    EXPECT_EQ(rig.bytesOf("R"), std::string(6, '\0'));
}

TEST(ArrayFile, NameThatWouldLeaveTheWorkDirectoryStaysInside) {
    ArrayFileRig rig;
    ArrayFile file;
    ASSERT_TRUE(createArrayFile(rig.files, rig.directory, "../X", file));
    writeArrayRecord(file, Float48(3.0L));
    closeArrayFile(file);
    const std::vector<std::string> all = rig.files.allFiles();
    ASSERT_EQ(all.size(), 1U);
    // rfind from position 0 tests for a prefix. The search for a slash behind that prefix then
    // rules out a subdirectory.
    EXPECT_EQ(all[0].rfind(rig.directory.path(), 0), 0U) << all[0];
    EXPECT_EQ(all[0].find('/', rig.directory.path().size()), std::string::npos) << all[0];
}

TEST(ArrayFile, UnwritableFileIsReportedAndAFailedWriteIsFatal) {
    ArrayFileRig rig;
    rig.files.failCreate("*NOPE.ARR");
    ArrayFile file;
    EXPECT_FALSE(createArrayFile(rig.files, rig.directory, "NOPE", file));
    writeArrayRecord(file, Float48(1.0L)); // not open: nothing happens
    closeArrayFile(file);

    rig.files.failWrite("*BAD.ARR", 1);
    ASSERT_TRUE(createArrayFile(rig.files, rig.directory, "BAD", file));
    writeArrayRecord(file, Float48(1.0L));
    // The single record waits in the buffer, so the failure surfaces when closing flushes it. The
    // output must be released even though the close throws.
    EXPECT_THROW(closeArrayFile(file), FatalIoError);
    EXPECT_EQ(file.output, nullptr);
}

} // namespace
} // namespace zentrav
