#pragma once
// DXF text in the tests: expected output written as multi-line literals with
// LF line ends and turned into the CR LF the writer produces, and output
// split back into its lines, its groups as code and value texts, and the
// names of its entities.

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
