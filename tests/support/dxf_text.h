#pragma once
// DXF text in the tests: expected output written as multi-line literals with
// LF line ends and turned into the CR LF the writer produces, the HEADER
// section built from its extents, and output split back into its lines, its
// groups as code and value texts, and the names of its entities.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentrav {

// The literal with every LF turned into CR LF.
inline std::string crlf(std::string_view text) {
    std::string result;
    result.reserve(text.size() + text.size() / 4);
    for (const char character : text) {
        if (character == '\n') {
            result.push_back('\r');
        }
        result.push_back(character);
    }
    return result;
}

// The HEADER variables as the writer writes them, LF line ends: the drawing
// extents and the limits, both from (minX, minY) to (maxX, maxY), each value
// as its value line reads.
inline std::string headerVariables(std::string_view minX,
                                   std::string_view minY,
                                   std::string_view maxX,
                                   std::string_view maxY) {
    const std::string minimum = " 10\n" + std::string(minX) + "\n 20\n" + std::string(minY) + "\n";
    const std::string maximum = " 10\n" + std::string(maxX) + "\n 20\n" + std::string(maxY) + "\n";
    return "  9\n$EXTMIN\n" + minimum + "  9\n$EXTMAX\n" + maximum + "  9\n$LIMMIN\n" + minimum +
           "  9\n$LIMMAX\n" + maximum;
}

// The whole HEADER section around those variables.
inline std::string headerSection(std::string_view minX,
                                 std::string_view minY,
                                 std::string_view maxX,
                                 std::string_view maxY) {
    return "  0\nSECTION\n  2\nHEADER\n" + headerVariables(minX, minY, maxX, maxY) +
           "  0\nENDSEC\n";
}

// The lines of DXF text without their CR LF; a last piece without CR LF is
// a line too.
inline std::vector<std::string> dxfLines(const std::string& dxf) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < dxf.size()) {
        std::size_t end = dxf.find("\r\n", start);
        if (end == std::string::npos) {
            end = dxf.size();
        }
        lines.push_back(dxf.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The groups of a piece of DXF output: code (without its padding) and
// value, in order; a last code line without its value is left out.
using DxfGroupTexts = std::vector<std::pair<std::string, std::string>>;

inline DxfGroupTexts dxfGroupTexts(const std::string& dxf) {
    const std::vector<std::string> lines = dxfLines(dxf);
    DxfGroupTexts groups;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        const std::size_t digits = lines[i].find_first_not_of(' ');
        groups.emplace_back(lines[i].substr(digits == std::string::npos ? 0 : digits),
                            lines[i + 1]);
    }
    return groups;
}

// The value lines that follow each group 0 line ("  0") of DXF output: the
// entity names in order.
inline std::vector<std::string> entityNames(const std::string& dxf) {
    const std::vector<std::string> lines = dxfLines(dxf);
    std::vector<std::string> names;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i] == "  0") {
            names.push_back(lines[i + 1]);
        }
    }
    return names;
}

} // namespace zentrav
