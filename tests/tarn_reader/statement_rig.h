#pragma once
// A TARN-to-DXF translation as the statement reader tests build it: the
// shell on a scripted terminal and a memory file system, a fresh
// translation with its work directory, a source given as text, the target
// in memory, and every reported message collected as number and text.

#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/translation.h"
#include "support/shell_fixture.h"
#include "tarn_records/array_file.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {

struct Message {
    int number = 0;
    std::string text;
    bool operator==(const Message&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Message& message) {
    return out << message.number << ". " << message.text;
}

struct StatementRig {
    ShellFixture fixture;
    TarnToDxfTranslation translation{.shell = fixture.shell};
    std::vector<Message> messages;

    StatementRig() {
        initDxfWriter(translation);
        translation.options.splineSegments = 1; // the question is the driver's
        EXPECT_TRUE(ensureWorkDirectory(translation));
        fixture.shell.messageEcho = [this](int number, const std::string& text) {
            messages.push_back({number, text});
        };
        fixture.shell.targetText.open(fixture.files.create("OUT.DXF"), "OUT.DXF");
    }

    SourceText& source() { return fixture.shell.sourceText; }
    // The source of the statements; chunkSize lets a test read it in tiny pieces.
    void setSource(std::string text, std::size_t chunkSize = SourceText::DEFAULT_CHUNK) {
        fixture.shell.sourceText.openText(std::move(text), "TEST.TRN", chunkSize);
    }

    // The values of an array file, decoded record by record from its bytes;
    // false when there is no such file or it holds a piece of a record.
    bool arrayValues(std::string_view arrayName, std::vector<long double>& values) const {
        values.clear();
        const std::optional<std::string> bytes =
            fixture.files.fileBytes(translation.workDirectory.fileName(arrayFileName(arrayName)));
        if (!bytes || bytes->size() % ARRAY_RECORD_SIZE != 0) {
            return false;
        }
        for (std::size_t at = 0; at < bytes->size(); at += ARRAY_RECORD_SIZE) {
            std::array<std::uint8_t, 6> record{};
            for (std::size_t i = 0; i < ARRAY_RECORD_SIZE; ++i) {
                record[i] = static_cast<std::uint8_t>((*bytes)[at + i]);
            }
            values.push_back(Float48::fromBytes(record));
        }
        return true;
    }

    // The target written so far.
    std::string targetBytes() {
        fixture.shell.targetText.flush();
        return fixture.files.fileBytes("OUT.DXF").value_or("");
    }

    std::vector<int> messageNumbers() const {
        std::vector<int> numbers;
        for (const Message& message : messages) {
            numbers.push_back(message.number);
        }
        return numbers;
    }
};

} // namespace zentrav
