// The block file's bytes: the files of blocks DOOR, *X3 and a long name,
// the base-point records and a line moved to the base point, a text with
// its matrix, a dimension record, the insert records of an insert array,
// all byte for byte as derived from the format; and the reading back of
// those bytes, across the read-ahead buffer's refills, and of a file cut
// short.

#include "dxf_reader/block_file.h"
#include "dxf_reader/blocks.h"
#include "dxf_reader/tables_import.h"
#include "support/shell_fixture.h"
#include "tarn_writer/translation.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

constexpr std::int16_t CHOSEN_FONT = -10; // Box: no font question

// Bytes from their values.
std::string bytes(std::initializer_list<int> values) {
    std::string result;
    for (const int byte : values) {
        result.push_back(static_cast<char>(byte));
    }
    return result;
}

// Reals as Float48, worked out by hand: exponent + 129, the fraction's 39
// bits least significant byte first, the sign in the top bit of the last.
const std::string R0 = bytes({0, 0, 0, 0, 0, 0});
const std::string R1 = bytes({0x81, 0, 0, 0, 0, 0});           // 1
const std::string R_MINUS_1 = bytes({0x81, 0, 0, 0, 0, 0x80}); // -1
const std::string R2 = bytes({0x82, 0, 0, 0, 0, 0});           // 2
const std::string R2_5 = bytes({0x82, 0, 0, 0, 0, 0x20});      // 1.25 x 2
const std::string R5 = bytes({0x83, 0, 0, 0, 0, 0x20});        // 1.25 x 4
const std::string R10 = bytes({0x84, 0, 0, 0, 0, 0x20});       // 1.25 x 8
const std::string R11 = bytes({0x84, 0, 0, 0, 0, 0x30});       // 1.375 x 8
const std::string R20 = bytes({0x85, 0, 0, 0, 0, 0x20});       // 1.25 x 16
const std::string R21 = bytes({0x85, 0, 0, 0, 0, 0x28});       // 1.3125 x 16
const std::string R22 = bytes({0x85, 0, 0, 0, 0, 0x30});       // 1.375 x 16
const std::string R90 = bytes({0x87, 0, 0, 0, 0, 0x34});       // 1.40625 x 64

std::string int16(int value) {
    return bytes({value & 0xFF, (value >> 8) & 0xFF});
}

// A length byte, the text and zeros up to capacity characters.
std::string text(std::string_view value, std::size_t capacity) {
    std::string field(1, static_cast<char>(value.size()));
    field += value;
    field.append(capacity - value.size(), '\0');
    return field;
}

const std::string ZERO_BASE = int16(10) + R0 + int16(20) + R0 + int16(30) + R0;

// Lines, each ended by CR LF.
std::string dxf(std::initializer_list<std::string_view> values) {
    std::string result;
    for (const std::string_view value : values) {
        result += value;
        result += "\r\n";
    }
    return result;
}

struct BlockFileRig {
    ShellFixture fixture;
    DxfToTarnTranslation translation{.shell = fixture.shell};
    std::vector<std::string> messages;

    BlockFileRig() {
        initDxfImport(translation);
        translation.options.textFontCode = CHOSEN_FONT;
        fixture.shell.messageEcho = [this](int number, const std::string& message) {
            messages.push_back(std::to_string(number) + ". " + message);
        };
    }
    // The BLOCKS section after its name line.
    void blocks(const std::string& section) {
        fixture.shell.sourceText.openText(section, "TEST.DXF");
        translateBlocks(translation);
    }
    std::optional<std::string> blockFile(std::string_view name) const {
        if (!translation.workDirectory.isOpen()) {
            return std::nullopt;
        }
        return fixture.files.fileBytes(translation.workDirectory.fileName(name));
    }
    void defineLayer(std::string_view name, std::int16_t colour) {
        const int k = ++translation.layers.count;
        translation.layers.entries[static_cast<std::size_t>(k)] =
            LayerEntry{std::string(name), "CONTINUOUS", 1, colour};
    }
};

// ===  The bytes

TEST(BlockFileBytes, DoorWithItsLineMovedToTheBasePoint) {
    BlockFileRig rig;
    rig.blocks(dxf({"  0", "BLOCK", "  8", "0",      "  2", "door", " 70", "0",     " 10", "10.0",
                    " 20", "20.0",  " 30", "0.0",    "  0", "LINE", "  8", "0",     " 62", "1",
                    " 10", "10.0",  " 20", "20.0",   " 30", "0.0",  " 11", "11.0",  " 21", "20.0",
                    " 31", "0.0",   "  0", "ENDBLK", "  8", "0",    "  0", "ENDSEC"}));
    // The base point as read, then the line from (0, 0, 0) to (1, 0, 0):
    // colour 1, level 0 (layer "0"), line type 0 (none named).
    EXPECT_EQ(rig.blockFile("DOOR.BLK"), int16(10) + R10 + int16(20) + R20 + int16(30) + R0 +
                                             int16(1) + R0 + R0 + R0 + R1 + R0 + R0 + int16(1) +
                                             int16(0) + int16(0));
    EXPECT_TRUE(rig.messages.empty());
}

TEST(BlockFileBytes, NamesOfBlockFiles) {
    struct Case {
        std::string_view blockName;
        std::string_view fileName;
    };
    const Case cases[] = {
        {"*X3", "ZX3.BLK"},                  // the anonymous block's star as Z
        {"ABCDEFGH", "ABCDEFGH.BLK"},        // eight characters keep their name
        {"LONGBLOCKNAME", "QITRMFZE.BLK"},   // folded into Q and seven characters
        {"long block name", "QITRMFZE.BLK"}, // read with blanks removed and upper-cased
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.blockName));
        BlockFileRig rig;
        rig.blocks(dxf({"  0", "BLOCK", "  2", c.blockName, "  0", "ENDBLK", "  0", "ENDSEC"}));
        EXPECT_EQ(rig.blockFile(c.fileName), ZERO_BASE); // without a base point: 0, 0, 0
        EXPECT_TRUE(rig.messages.empty());
    }
}

TEST(BlockFileBytes, BaseZIsWrittenWithoutTheBlockElevation) {
    BlockFileRig rig;
    // Base z 2, block elevation 5: the base records keep 2; the point at
    // z 7 is 10 above the effective base z of -3.
    rig.blocks(dxf({"  0", "BLOCK", "  2", "B", " 30", "2.0", " 38", "5.0", "  0", "POINT", " 30",
                    "7.0", "  0", "ENDBLK", "  0", "ENDSEC"}));
    EXPECT_EQ(rig.blockFile("B.BLK"), int16(10) + R0 + int16(20) + R0 + int16(30) + R2 + int16(2) +
                                          R0 + R0 + R10 + int16(0) + int16(0));
}

TEST(BlockFileBytes, TextWithItsMatrix) {
    BlockFileRig rig;
    // Extrusion (0, 0, -1): the entity's x axis is the world's -x, its y
    // axis the world's y. Width factor and alignment x are TEXT's defaults.
    rig.blocks(dxf({"  0", "BLOCK", "  2", "T",    "  0", "TEXT",   " 10", "1.0",   " 20", "2.0",
                    " 30", "11.0",  " 40", "2.5",  " 50", "90.0",   "  1", "AB",    "210", "0.0",
                    "220", "0.0",   "230", "-1.0", "  0", "ENDBLK", "  0", "ENDSEC"}));
    const std::string matrix = R_MINUS_1 + R0 + R0 + R0 + R1 + R0 + R0 + R0 + R_MINUS_1;
    EXPECT_EQ(rig.blockFile("T.BLK"), ZERO_BASE + int16(9) + R1 + R2 + R2_5 + R90 + R1 + R1 +
                                          int16(1) + matrix + int16(0) + int16(0) + int16(0) +
                                          text("AB", 79));
}

TEST(BlockFileBytes, DimensionRecordKeepsItsBlockNameAsText80) {
    BlockFileRig rig;
    // Base (10, 20, 0) is not taken off a dimension; x and y of its
    // definition point are not stored.
    rig.blocks(dxf({"  0",       "BLOCK", "  2", "D",   " 10", "10.0",   " 20", "20.0",  "  0",
                    "DIMENSION", "  2",   "*D1", " 70", "1",   " 10",    "3.0", " 20",   "4.0",
                    " 30",       "5.0",   " 62", "3",   "  0", "ENDBLK", "  0", "ENDSEC"}));
    EXPECT_EQ(rig.blockFile("D.BLK"), int16(10) + R10 + int16(20) + R20 + int16(30) + R0 +
                                          int16(18) + text("*D1", 79) + int16(1) + R5 + int16(0) +
                                          int16(3));
}

TEST(BlockFileBytes, InsertArrayOfThreeColumnsAndTwoRowsGivesSixRecords) {
    BlockFileRig rig;
    rig.defineLayer("WALLS", 3);
    rig.blocks(dxf({"  0",  "BLOCK", "  2", "GRID", "  0", "INSERT", "  8", "WALLS", "  2",
                    "door", " 10",   "1.0", " 20",  "2.0", " 70",    "3",   " 71",   "2",
                    " 44",  "10.0",  " 45", "20.0", "  0", "ENDBLK", "  0", "ENDSEC"}));
    // Scales 1, rotation 0, no matrix, elevation 0; colour 3 and line type
    // 1 of layer WALLS, level 1; the name as read, the layer's name.
    const auto cell = [](const std::string& x, const std::string& y) {
        return int16(11) + x + y + R0 + R1 + R1 + R1 + R0 + int16(0) + R0 + int16(3) + int16(1) +
               int16(1) + text("door", 79) + text("WALLS", 12);
    };
    // Columns outside, rows inside.
    EXPECT_EQ(rig.blockFile("GRID.BLK"), ZERO_BASE + cell(R1, R2) + cell(R1, R22) + cell(R11, R2) +
                                             cell(R11, R22) + cell(R21, R2) + cell(R21, R22));
    EXPECT_TRUE(rig.messages.empty());
}

TEST(BlockFileBytes, LongTextsAreCutToTheirFields) {
    BlockFileRig rig;
    const std::string longName(79, 'N');
    rig.blocks(dxf({"  0", "BLOCK", "  2", "LAYERS", "  0", "INSERT", "  8", "ABCDEFGHIJKLMNOP",
                    "  2", longName, "  0", "ENDBLK", "  0", "ENDSEC"}));
    const std::optional<std::string> file = rig.blockFile("LAYERS.BLK");
    ASSERT_TRUE(file.has_value());
    // The layer name is read as 12 characters and stored whole.
    EXPECT_EQ(file->substr(file->size() - 93), text(longName, 79) + text("ABCDEFGHIJKL", 12));
}

// ===  Reading back

struct Read {
    BlockRecordCode code = 0;
    DxfEntityRecord record{};
};

// Every record of the file, each read into a reset record of its kind.
std::vector<Read> readAll(MemoryFiles& files, const std::string& name, bool& complete) {
    BlockFile file;
    std::vector<Read> records;
    complete = false;
    if (!openBlockFileNamed(files, name, file)) {
        ADD_FAILURE() << name << " cannot be opened";
        return records;
    }
    Read read;
    while (readBlockRecordCode(file, read.code)) {
        read.record = DxfEntityRecord{};
        read.record.entityKind = read.code;
        if (!readBlockRecordBody(file, read.code, read.record)) {
            closeBlockFile(file);
            return records;
        }
        records.push_back(read);
    }
    closeBlockFile(file);
    complete = true;
    return records;
}

TEST(BlockFileReading, TheBytesOfTheFormatReadBackIntoTheirFields) {
    MemoryFiles files;
    const std::string matrix = R_MINUS_1 + R0 + R0 + R0 + R1 + R0 + R0 + R0 + R_MINUS_1;
    files.putFile("F.BLK", int16(10) + R10 + int16(20) + R20 + int16(30) + R2 + int16(1) + R0 + R1 +
                               R2 + R5 + R10 + R11 + int16(-3) + int16(7) + int16(2) + int16(4) +
                               R1 + R2 + R0 + R2_5 + R90 + R20 + int16(1) + matrix + int16(256) +
                               int16(0) + int16(4) + int16(162) + int16(11) + R1 + R2 + R5 + R2 +
                               R2 + R1 + R90 + int16(0) + R10 + int16(0) + int16(1) + int16(1) +
                               text("DOOR", 79) + text("WALLS", 12) + int16(14));
    bool complete = false;
    const std::vector<Read> records = readAll(files, "F.BLK", complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(records.size(), 8U);
    EXPECT_EQ(value(records[0].record.pointX[3]), 10.0L);
    EXPECT_EQ(value(records[1].record.pointY[3]), 20.0L);
    EXPECT_EQ(value(records[2].record.pointZ[3]), 2.0L);

    const DxfEntityRecord& line = records[3].record;
    EXPECT_EQ(records[3].code, RECORD_LINE);
    EXPECT_EQ(value(line.pointY[1]), 1.0L);
    EXPECT_EQ(value(line.pointZ[1]), 2.0L);
    EXPECT_EQ(value(line.pointX[2]), 5.0L);
    EXPECT_EQ(value(line.pointZ[2]), 11.0L);
    EXPECT_EQ(line.colour, -3);
    EXPECT_EQ(line.level, 7);
    EXPECT_EQ(line.lineType, 2);

    const DxfEntityRecord& arc = records[4].record;
    EXPECT_EQ(records[4].code, RECORD_ARC);
    EXPECT_EQ(value(arc.pointX[1]), 1.0L);
    EXPECT_EQ(value(arc.group40), 2.5L);
    EXPECT_EQ(value(arc.group50), 90.0L);
    EXPECT_EQ(value(arc.group51), 20.0L);
    EXPECT_TRUE(arc.hasOcs);
    EXPECT_EQ(value(arc.ocsMatrix.m[0][0]), -1.0L);
    EXPECT_EQ(value(arc.ocsMatrix.m[1][1]), 1.0L);
    EXPECT_EQ(value(arc.ocsMatrix.m[2][2]), -1.0L);
    EXPECT_EQ(arc.colour, 256);
    EXPECT_EQ(arc.lineType, 4);

    EXPECT_EQ(records[5].code, RECORD_BEGIN_3D_POLYLINE);

    const DxfEntityRecord& insert = records[6].record;
    EXPECT_EQ(records[6].code, RECORD_INSERT);
    EXPECT_EQ(value(insert.pointZ[1]), 5.0L);
    EXPECT_EQ(value(insert.group41), 2.0L);
    EXPECT_EQ(value(insert.group43), 1.0L);
    EXPECT_EQ(value(insert.group50), 90.0L);
    EXPECT_FALSE(insert.hasOcs);
    EXPECT_EQ(value(insert.elevation), 10.0L);
    EXPECT_EQ(insert.level, 1);
    EXPECT_EQ(insert.nameValue, "DOOR");
    EXPECT_EQ(insert.layerName, "WALLS");

    EXPECT_EQ(records[7].code, RECORD_END_POLYLINE);
}

TEST(BlockFileReading, RecordsAcrossTheReadAheadRefills) {
    // 2000 lines of 44 bytes each after the 24 bytes of the base: the
    // first read of 64 KiB ends inside a record.
    std::string block = dxf({"  0", "BLOCK", "  2", "MANY"});
    for (int i = 0; i < 2000; ++i) {
        block += dxf({"  0", "LINE", " 10", std::to_string(i), " 11", std::to_string(i + 1)});
    }
    block += dxf({"  0", "ENDBLK", "  0", "ENDSEC"});
    BlockFileRig rig;
    rig.blocks(block);
    bool complete = false;
    const std::vector<Read> records =
        readAll(rig.fixture.files, rig.translation.workDirectory.fileName("MANY.BLK"), complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(records.size(), 2003U);
    for (int i = 0; i < 2000; ++i) {
        const Read& read = records[static_cast<std::size_t>(3 + i)];
        ASSERT_EQ(read.code, RECORD_LINE) << i;
        ASSERT_EQ(value(read.record.pointX[1]), static_cast<long double>(i)) << i;
        ASSERT_EQ(value(read.record.pointX[2]), static_cast<long double>(i + 1)) << i;
    }
}

TEST(BlockFileReading, RecordCutShortEndsTheReading) {
    MemoryFiles files;
    const std::string line =
        int16(1) + R0 + R1 + R2 + R5 + R10 + R11 + int16(1) + int16(2) + int16(3);
    files.putFile("CUT.BLK", ZERO_BASE + line + line.substr(0, 20));
    bool complete = true;
    const std::vector<Read> records = readAll(files, "CUT.BLK", complete);
    EXPECT_FALSE(complete);
    ASSERT_EQ(records.size(), 4U); // the base records and the first line
    EXPECT_EQ(records[3].record.lineType, 3);

    // A single byte where a code would start is no record either.
    files.putFile("ODD.BLK", ZERO_BASE + bytes({1}));
    EXPECT_EQ(readAll(files, "ODD.BLK", complete).size(), 3U);
    EXPECT_TRUE(complete);
}

// The x of every line record of the file from where it stands, and
// whether the file ended cleanly.
std::vector<long double> lineXs(BlockFile& file, bool& complete) {
    std::vector<long double> xs;
    BlockRecordCode code = 0;
    complete = false;
    while (readBlockRecordCode(file, code)) {
        DxfEntityRecord record;
        if (!readBlockRecordBody(file, code, record)) {
            return xs;
        }
        if (code == RECORD_LINE) {
            xs.push_back(value(record.pointX[1]));
        }
    }
    complete = true;
    return xs;
}

TEST(BlockFileReading, RewindStartsAgainAtTheFirstRecord) {
    const std::string line5 =
        int16(1) + R5 + R0 + R0 + R0 + R0 + R0 + int16(0) + int16(0) + int16(0);
    const std::string line10 =
        int16(1) + R10 + R0 + R0 + R0 + R0 + R0 + int16(0) + int16(0) + int16(0);
    std::string large = ZERO_BASE; // more than one read ahead
    for (int i = 0; i < 1600; ++i) {
        large += i % 2 == 0 ? line5 : line10;
    }
    struct Case {
        std::string_view name;
        std::string bytes;
        std::size_t lines;
        bool complete;
    };
    const Case cases[] = {
        {"a file read in one go", ZERO_BASE + line5 + line10, 2, true},
        {"a file whose last record is cut short", ZERO_BASE + line5 + line10.substr(0, 30), 1,
         false},
        {"a file of more than one read", large, 1600, true},
        {"an empty file", "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        MemoryFiles files;
        files.putFile("R.BLK", c.bytes);
        BlockFile file;
        ASSERT_TRUE(openBlockFileNamed(files, "R.BLK", file));
        bool complete = false;
        const std::vector<long double> first = lineXs(file, complete);
        EXPECT_EQ(first.size(), c.lines);
        EXPECT_EQ(complete, c.complete);
        for (int pass = 2; pass <= 3; ++pass) {
            SCOPED_TRACE(pass);
            rewindBlockFile(file);
            EXPECT_EQ(lineXs(file, complete), first);
            EXPECT_EQ(complete, c.complete);
        }
        if (!first.empty()) {
            EXPECT_EQ(first.front(), 5.0L);
        }
        closeBlockFile(file);
    }
    MemoryFiles noFiles;
    BlockFile none;
    EXPECT_FALSE(openBlockFileNamed(noFiles, "NONE.BLK", none));
}

TEST(BlockFileReading, NoBlockFileBeforeAnyBlockIsStored) {
    BlockFileRig rig;
    BlockFile file;
    EXPECT_FALSE(openBlockFile(rig.translation, "DOOR", file));
    EXPECT_FALSE(rig.translation.workDirectory.isOpen()); // not made just to look
}

} // namespace
} // namespace zentrav
