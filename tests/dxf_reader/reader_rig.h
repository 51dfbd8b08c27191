#pragma once
// The DXF reader as its tests drive it: a DXF-to-TARN translation on the
// test shell with the numbered messages collected, and the source laid out
// in several shapes (line ends, and the size of the pieces the reader takes
// it in), so each reading test runs over every shape.

#include "support/shell_fixture.h"
#include "tarn_writer/translation.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {

using Messages = std::vector<std::string>; // "number. text" as shown

// How the source is laid out: its line ends and the size of the pieces the
// reader takes it in (one byte cuts every line end in two).
struct SourceShape {
    std::string_view name; // the test name's suffix
    std::string_view lineEnd;
    std::size_t chunk;
};

inline void PrintTo(const SourceShape& shape, std::ostream* out) {
    *out << shape.name;
}

// The shapes most reading tests run over.
inline constexpr SourceShape SOURCE_SHAPES[] = {
    {"CrLf", "\r\n", SourceText::DEFAULT_CHUNK},
    {"CrLfChunk1", "\r\n", 1},
    {"Lf", "\n", SourceText::DEFAULT_CHUNK},
    {"LfChunk7", "\n", 7},
};

// A shape's name as the test's name.
inline std::string shapeTestName(const testing::TestParamInfo<SourceShape>& shape) {
    return std::string(shape.param.name);
}

// text with each "\n" turned into lineEnd.
inline std::string withLineEnds(std::string_view text, std::string_view lineEnd) {
    std::string result;
    for (const char character : text) {
        if (character == '\n') {
            result += lineEnd;
        } else {
            result.push_back(character);
        }
    }
    return result;
}

// The translation and its shell, with every message shown collected. The
// translation is as constructed: tests that import call initDxfImport.
struct ReaderRig {
    ShellFixture fixture;
    DxfToTarnTranslation translation{.shell = fixture.shell};
    Messages messages;

    ReaderRig() {
        fixture.shell.messageEcho = [this](int number, const std::string& text) {
            messages.push_back(std::to_string(number) + ". " + text);
        };
    }
    ReaderRig(const ReaderRig&) = delete;
    ReaderRig& operator=(const ReaderRig&) = delete;

    // The source "TEST.DXF" holding text as it stands.
    void source(std::string_view text, std::size_t chunk = SourceText::DEFAULT_CHUNK) {
        fixture.shell.sourceText.openText(std::string(text), "TEST.DXF", chunk);
    }
    // The source "TEST.DXF" holding text in the given shape: each LF in it
    // stands for the shape's line end.
    void source(std::string_view text, const SourceShape& shape) {
        fixture.shell.sourceText.openText(withLineEnds(text, shape.lineEnd), "TEST.DXF",
                                          shape.chunk);
    }
    SourceText& sourceText() { return fixture.shell.sourceText; }
    const LayerEntry& layer(int k) const {
        return translation.layers.entries[static_cast<std::size_t>(k)];
    }
};

// A reading test run over source shapes, with the rig's members at hand;
// source(text) lays text out in the shape of the run.
class ShapedReaderTest : public testing::TestWithParam<SourceShape>, protected ReaderRig {
protected:
    void source(std::string_view text) { ReaderRig::source(text, GetParam()); }
};

} // namespace zentrav
