#include "dxf_reader/mtext.h"

namespace zentrav {

namespace {

constexpr char BACKSLASH = '\\';
constexpr char CARET = '^';
constexpr char VALUE_END = ';';             // ends the value of a formatting code
constexpr std::size_t UNICODE_ESCAPE = 7;   // \U+XXXX
constexpr std::size_t MULTIBYTE_ESCAPE = 8; // \M+nXXXX

bool isHexDigit(char character) {
    return (character >= '0' && character <= '9') || (character >= 'A' && character <= 'F') ||
           (character >= 'a' && character <= 'f');
}

bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

// True when text holds count hexadecimal digits from position on.
bool hexDigitsAt(std::string_view text, std::size_t position, std::size_t count) {
    if (position + count > text.size()) {
        return false;
    }
    for (std::size_t k = position; k < position + count; ++k) {
        if (!isHexDigit(text[k])) {
            return false;
        }
    }
    return true;
}

// The length of the character escape at position (a backslash there): 7
// for \U+XXXX, 8 for \M+nXXXX, 0 for none.
std::size_t escapeLength(std::string_view text, std::size_t position) {
    if (position + 2 >= text.size() || text[position + 2] != '+') {
        return 0;
    }
    const char letter = text[position + 1];
    if ((letter == 'U' || letter == 'u') && hexDigitsAt(text, position + 3, 4)) {
        return UNICODE_ESCAPE;
    }
    if ((letter == 'M' || letter == 'm') && position + 3 < text.size() &&
        isDigit(text[position + 3]) && hexDigitsAt(text, position + 4, 4)) {
        return MULTIBYTE_ESCAPE;
    }
    return 0;
}

// One character as a line shows it: its length in bytes and how many
// characters it shows (0 or 1).
struct Unit {
    std::size_t length = 1;
    std::size_t shown = 1;
};

Unit unitAt(std::string_view text, std::size_t position) {
    const char first = text[position];
    if (first == BACKSLASH) {
        const std::size_t length = escapeLength(text, position);
        return Unit{.length = length == 0 ? 1 : length, .shown = 1};
    }
    if (first == '%' && position + 1 < text.size() && text[position + 1] == '%') {
        std::size_t end = position + 2;
        if (end >= text.size()) {
            return Unit{.length = 2, .shown = 1};
        }
        if (isDigit(text[end])) {
            while (end < text.size() && end < position + 5 && isDigit(text[end])) {
                ++end;
            }
            return Unit{.length = end - position, .shown = 1};
        }
        const char selector = text[end];
        const bool switchOnly = selector == 'u' || selector == 'U' || selector == 'o' ||
                                selector == 'O' || selector == 'k' || selector == 'K';
        return Unit{.length = 3, .shown = switchOnly ? 0U : 1U};
    }
    const auto lead = static_cast<unsigned char>(first);
    std::size_t continuation = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuation = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuation = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuation = 3;
    }
    if (continuation == 0) {
        return Unit{};
    }
    for (std::size_t k = 1; k <= continuation; ++k) {
        if (position + k >= text.size()) {
            return Unit{};
        }
        const auto next = static_cast<unsigned char>(text[position + k]);
        if (next < 0x80 || next > 0xBF) {
            return Unit{}; // not UTF-8: a byte of a code page
        }
    }
    return Unit{.length = continuation + 1, .shown = 1};
}

// The position of the first VALUE_END at or after from that no backslash
// escapes; npos when there is none.
std::size_t valueEnd(std::string_view text, std::size_t from) {
    for (std::size_t k = from; k < text.size(); ++k) {
        if (text[k] == BACKSLASH) {
            ++k;
        } else if (text[k] == VALUE_END) {
            return k;
        }
    }
    return std::string_view::npos;
}

// True for the formatting codes whose value runs up to a ";".
bool takesValue(char code) {
    switch (code) {
    case 'f':
    case 'F':
    case 'H':
    case 'W':
    case 'C':
    case 'c':
    case 'A':
    case 'T':
    case 'Q':
    case 'p':
        return true;
    default:
        return false;
    }
}

// The ";" that ends a stack whose value starts at from: the first one that
// no backslash escapes and that ends no formatting code inside the stack.
std::size_t stackEnd(std::string_view text, std::size_t from) {
    for (std::size_t k = from; k < text.size(); ++k) {
        if (text[k] == BACKSLASH && k + 1 < text.size()) {
            if (takesValue(text[k + 1])) {
                const std::size_t inner = valueEnd(text, k + 2);
                if (inner == std::string_view::npos) {
                    return inner;
                }
                k = inner;
            } else {
                ++k;
            }
        } else if (text[k] == VALUE_END) {
            return k;
        }
    }
    return std::string_view::npos;
}

// The plain text of a part of a stack: its lines joined by blanks.
std::string plainPart(std::string_view part) {
    std::string plain;
    for (const std::string& line : mtextLines(part)) {
        if (!plain.empty() && !line.empty()) {
            plain += ' ';
        }
        plain += line;
    }
    return plain;
}

// A stack's value (between \S and ";") as "above/below".
std::string stackText(std::string_view value) {
    std::size_t split = std::string_view::npos;
    for (std::size_t k = 0; k < value.size(); ++k) {
        if (value[k] == BACKSLASH) {
            ++k;
        } else if (value[k] == '^' || value[k] == '/' || value[k] == '#') {
            split = k;
            break;
        }
    }
    if (split == std::string_view::npos) {
        return plainPart(value);
    }
    const std::string above = plainPart(value.substr(0, split));
    const std::string below = plainPart(value.substr(split + 1));
    if (above.empty() || below.empty()) {
        return above + below;
    }
    return above + "/" + below;
}

} // namespace

std::vector<std::string> mtextLines(std::string_view contents) {
    std::vector<std::string> lines(1);
    std::size_t position = 0;
    while (position < contents.size()) {
        const char character = contents[position];
        if (character == '{' || character == '}') {
            ++position;
            continue;
        }
        if (character == '\t') {
            lines.back() += ' ';
            ++position;
            continue;
        }
        if (character == CARET && position + 1 < contents.size()) {
            const char next = contents[position + 1];
            if (next == 'J') {
                lines.emplace_back();
            } else if (next == 'I') {
                lines.back() += ' ';
            } else if (next == ' ') {
                lines.back() += CARET;
            } else if (next != 'M') {
                lines.back() += CARET;
                ++position;
                continue;
            }
            position += 2;
            continue;
        }
        if (character != BACKSLASH) {
            lines.back() += character;
            ++position;
            continue;
        }
        if (position + 1 >= contents.size()) {
            break; // a backslash that ends the text
        }
        const char code = contents[position + 1];
        switch (code) {
        case 'P':
        case 'X':
        case 'N':
            lines.emplace_back();
            position += 2;
            break;
        case '~':
            lines.back() += ' ';
            position += 2;
            break;
        case 'L':
        case 'l':
        case 'O':
        case 'o':
        case 'K':
        case 'k':
            position += 2;
            break;
        case 'S': {
            const std::size_t end = stackEnd(contents, position + 2);
            if (end == std::string_view::npos) {
                position += 2;
            } else {
                lines.back() += stackText(contents.substr(position + 2, end - position - 2));
                position = end + 1;
            }
            break;
        }
        default: {
            if (takesValue(code)) {
                // A code without its ";" loses only itself: the text after it stays.
                const std::size_t end = valueEnd(contents, position + 2);
                position = end == std::string_view::npos ? position + 2 : end + 1;
                break;
            }
            const std::size_t escape = escapeLength(contents, position);
            if (escape != 0) {
                lines.back() += contents.substr(position, escape); // decoded by the text writer
                position += escape;
            } else {
                lines.back() += code; // \\, \{, \} and any other escaped character
                position += 2;
            }
            break;
        }
        }
    }
    return lines;
}

std::size_t shownLength(std::string_view line) {
    std::size_t shown = 0;
    for (std::size_t position = 0; position < line.size();) {
        const Unit unit = unitAt(line, position);
        shown += unit.shown;
        position += unit.length;
    }
    return shown;
}

std::vector<std::string> linePieces(std::string_view line, std::size_t capacity) {
    std::vector<std::string> pieces;
    while (line.size() > capacity) {
        // The units that fit, and the last blank among them.
        std::size_t fits = 0;
        std::size_t blank = std::string_view::npos;
        while (fits < line.size()) {
            const Unit unit = unitAt(line, fits);
            if (fits + unit.length > capacity) {
                break;
            }
            if (line[fits] == ' ' && fits > 0) {
                blank = fits;
            }
            fits += unit.length;
        }
        if (fits == 0) {
            fits = unitAt(line, 0).length; // a unit longer than a piece: never here for 79
        }
        if (blank != std::string_view::npos) {
            pieces.emplace_back(line.substr(0, blank));
            line.remove_prefix(blank + 1);
        } else {
            pieces.emplace_back(line.substr(0, fits));
            line.remove_prefix(fits);
        }
    }
    pieces.emplace_back(line);
    return pieces;
}

} // namespace zentrav
