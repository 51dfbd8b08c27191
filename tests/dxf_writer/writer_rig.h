#pragma once
// A TARN-to-DXF translation for the DXF writer tests: the shell on a
// scripted terminal and a file system in memory, a fresh translation reset
// by initDxfWriter, the target OUT.DXF created, and the numbered messages
// collected. Expected output is written as multi-line literals with LF line
// ends and turned into the CR LF the writer produces (crlf).

#include "dxf_writer/translation.h"
#include "support/dxf_text.h"
#include "support/shell_fixture.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentrav {

inline Float48 f48(long double value) {
    return Float48(value);
}

struct WriterRig {
    ShellFixture fixture;
    TarnToDxfTranslation translation{.shell = fixture.shell};
    std::vector<std::pair<int, std::string>> messages; // number and text of each shown message

    WriterRig() {
        initDxfWriter(translation);
        fixture.shell.targetText.open(fixture.files.create("OUT.DXF"), "OUT.DXF");
        fixture.shell.messageEcho = [this](int number, const std::string& text) {
            messages.emplace_back(number, text);
        };
    }

    TextWriter& target() { return fixture.shell.targetText; }

    // Closes the target and returns its bytes.
    std::string output() {
        fixture.shell.targetText.close();
        return fixture.files.fileBytes("OUT.DXF").value_or("<no OUT.DXF>");
    }

    // Sets the version and output dimensions as the dialog would leave them.
    void setTarget(char version, int dims) {
        translation.options.dxfVersion = version;
        translation.options.outputDims = static_cast<std::int16_t>(dims);
    }

    // Defines view number as entry viewCount + 1 with the matrix given row by
    // row (view to world), unclassified; returns its index.
    int defineView(int number, std::array<std::array<long double, 3>, 3> rows) {
        const int index = ++translation.viewCount;
        ViewEntry& entry = translation.viewTable[static_cast<std::size_t>(index)];
        entry.number = static_cast<std::int16_t>(number);
        entry.ecsStatus = ECS_UNCLASSIFIED;
        entry.ecsAngle = Float48(0.0L);
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t column = 0; column < 3; ++column) {
                entry.matrix.m[row][column] = Float48(rows[row][column]);
            }
        }
        return index;
    }

    // The bytes of a work file, or nullopt when it is not there.
    std::optional<std::string> workFile(std::string_view name) {
        if (!translation.workDirectory.isOpen()) {
            return std::nullopt;
        }
        return fixture.files.fileBytes(translation.workDirectory.fileName(name));
    }
};

} // namespace zentrav
