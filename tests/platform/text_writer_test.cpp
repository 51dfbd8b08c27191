/*
 * Checks that text handed to the writer is buffered, counted and passed on with CR LF line ends,
 * and that stream failures reach the caller. A fake stream, owned by the writer, records into a
 * log owned by the test, so the outcome can be read after the writer has let go of the stream.
 * Output ends in one of two ways: close() sends the remaining bytes and closes the stream,
 * abandon() drops them.
 */
#include "platform/fatal_io_error.h"
#include "platform/text_writer.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// Keeps what reaches the stream and how many writes brought it; can fail
// its Nth write or its close.
struct StreamLog {
    std::string bytes;
    // Counts attempts, a failing one included, so a test can see that a failed write was not tried
    // again.
    int writes = 0;
    bool closed = false;
};

class LoggingStream : public OutputStream {
public:
    // Writes are numbered from 1, so the default failingWrite of 0 matches none. The log is held
    // by reference and must outlive the stream, which is why the tests declare it before the
    // writer: locals are destroyed in reverse order.
    LoggingStream(StreamLog& log, int failingWrite = 0, bool failingClose = false)
        : log_(log), failingWrite_(failingWrite), failingClose_(failingClose) {}
    void write(const char* data, std::size_t size) override {
        // Counting comes first and storing last, so a failing write leaves its number in the log
        // but none of its bytes.
        if (++log_.writes == failingWrite_) {
            throw FatalIoError("write", "OUT.DXF", "No space left on device");
        }
        log_.bytes.append(data, size);
    }
    void close() override {
        if (failingClose_) {
            throw FatalIoError("close", "OUT.DXF", "Input/output error");
        }
        log_.closed = true;
    }

private:
    StreamLog& log_;
    int failingWrite_;
    bool failingClose_;
};

TEST(TextWriter, EndsEveryLineWithCrLf) {
    StreamLog log;
    TextWriter writer;
    writer.open(std::make_unique<LoggingStream>(log), "OUT.DXF");
    EXPECT_TRUE(writer.isOpen());
    EXPECT_EQ(writer.name(), "OUT.DXF");
    writer.writeLine("  0");
    writer.write("SEC");
    writer.write('T');
    writer.write("ION");
    writer.endLine();
    writer.writeLine("");
    // Line ends count too, and so do bytes still in the buffer: 5 for "  0", 9 for SECTION and 2
    // for the empty line.
    EXPECT_EQ(writer.size(), 16);
    EXPECT_EQ(log.bytes, ""); // still buffered
    writer.close();
    EXPECT_FALSE(writer.isOpen());
    EXPECT_TRUE(log.closed);
    EXPECT_EQ(log.bytes, "  0\r\nSECTION\r\n\r\n");
}

TEST(TextWriter, LargeOutputGoesOutInLargeBlocks) {
    StreamLog log;
    TextWriter writer;
    writer.open(std::make_unique<LoggingStream>(log), "BIG.DXF");
    std::string expected;
    for (int i = 0; i < 100000; ++i) {
        // The CR LF inside the text must go through unchanged; the writer adds one only at the
        // end.
        const std::string line = " 10\r\n" + std::to_string(i) + ".000000";
        writer.writeLine(line);
        expected += line + "\r\n";
    }
    // One text longer than the buffer in a single write.
    const std::string block(3 * TextWriter::BUFFER_SIZE, 'X');
    writer.write(block);
    expected += block;
    EXPECT_EQ(writer.size(), static_cast<long long>(expected.size()));
    writer.close();
    EXPECT_EQ(log.bytes, expected);
    // Never a write per line: the bytes arrive in buffer-sized blocks.
    EXPECT_LE(log.writes, static_cast<int>(expected.size() / TextWriter::BUFFER_SIZE) + 2);
}

TEST(TextWriter, FailingStreamRaisesFatalIoError) {
    {
        SCOPED_TRACE("write failing when the buffer fills");
        StreamLog log;
        TextWriter writer;
        writer.open(std::make_unique<LoggingStream>(log, 2), "OUT.DXF");
        // 10000 lines of 102 bytes with their line ends make 1,020,000 bytes, which must fill the
        // buffer often enough to reach the second write.
        const std::string line(100, 'L');
        try {
            for (int i = 0; i < 10000; ++i) {
                writer.writeLine(line);
            }
            ADD_FAILURE() << "no FatalIoError for the failed write";
        } catch (const FatalIoError& error) {
            EXPECT_EQ(error.operation, "write");
            EXPECT_EQ(error.file, "OUT.DXF");
            EXPECT_EQ(error.reason, "No space left on device");
            EXPECT_STREQ(error.what(), "write failed: OUT.DXF: No space left on device");
        }
        EXPECT_EQ(log.writes, 2);
    }
    {
        SCOPED_TRACE("write failing at close");
        StreamLog log;
        TextWriter writer;
        writer.open(std::make_unique<LoggingStream>(log, 1), "OUT.DXF");
        writer.writeLine("EOF");
        // The short line is still buffered, so the first write happens inside close(), and its
        // failure keeps the stream's own close from being reached.
        EXPECT_THROW(writer.close(), FatalIoError);
        EXPECT_FALSE(log.closed);
    }
    {
        SCOPED_TRACE("close failing");
        StreamLog log;
        TextWriter writer;
        writer.open(std::make_unique<LoggingStream>(log, 0, true), "OUT.DXF");
        writer.writeLine("EOF");
        EXPECT_THROW(writer.close(), FatalIoError);
        EXPECT_EQ(log.bytes, "EOF\r\n");
        // The file is incomplete: the writer stays open for its owner to drop.
        EXPECT_TRUE(writer.isOpen());
        writer.abandon();
        EXPECT_FALSE(writer.isOpen());
    }
}

TEST(TextWriter, AbandonDropsTheBufferedLines) {
    StreamLog log;
    TextWriter writer;
    writer.open(std::make_unique<LoggingStream>(log), "OUT.DXF");
    writer.writeLine("  0");
    writer.abandon();
    EXPECT_FALSE(writer.isOpen());
    EXPECT_EQ(log.writes, 0);
    EXPECT_FALSE(log.closed);
    writer.close(); // nothing left to close
    EXPECT_EQ(log.bytes, "");
}

} // namespace
} // namespace zentrav
