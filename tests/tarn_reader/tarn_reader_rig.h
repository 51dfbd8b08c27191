#pragma once
// A TARN-to-DXF translation for the statement reader tests: the shell on a
// scripted terminal and a file system in memory, a fresh translation reset
// by initDxfWriter, a source given as text, and the numbered messages shown
// collected in order.

#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/translation.h"
#include "dxf_writer/views.h"
#include "support/shell_fixture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentrav {

struct ShownMessage {
    int number = 0;
    std::string text;
};

struct TarnReaderRig {
    ShellFixture fixture;
    TarnToDxfTranslation translation{.shell = fixture.shell};
    std::vector<ShownMessage> messages;

    TarnReaderRig() {
        initDxfWriter(translation);
        fixture.shell.messageEcho = [this](int number, const std::string& text) {
            messages.push_back({number, text});
        };
    }

    ShellState& shell() { return fixture.shell; }

    // The source of the translation; chunkSize cuts its reads into pieces.
    void source(std::string text, std::size_t chunkSize = SourceText::DEFAULT_CHUNK) {
        fixture.shell.sourceText.openText(std::move(text), "TEST.TRN", chunkSize);
    }

    // Defines view number as the next entry of the view table, with the
    // identity matrix.
    void defineView(int number) {
        const int index = ++translation.viewCount;
        ViewEntry& entry = translation.viewTable[static_cast<std::size_t>(index)];
        entry.number = static_cast<std::int16_t>(number);
        entry.ecsStatus = ECS_UNCLASSIFIED;
        entry.matrix = identityMatrix();
    }

    // The bytes of a work file, or nullopt when it is not there.
    std::optional<std::string> workFile(std::string_view name) {
        if (!translation.workDirectory.isOpen()) {
            return std::nullopt;
        }
        return fixture.files.fileBytes(translation.workDirectory.fileName(name));
    }

    // The numbers of the messages shown so far.
    std::vector<int> messageNumbers() const {
        std::vector<int> numbers;
        for (const ShownMessage& message : messages) {
            numbers.push_back(message.number);
        }
        return numbers;
    }
};

} // namespace zentrav
