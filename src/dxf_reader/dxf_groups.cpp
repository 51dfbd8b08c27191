#include "dxf_reader/dxf_groups.h"

#include "common/readers.h"
#include "shell/messages.h"
#include "tarn_writer/translation.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zentrav {

namespace {

// Codes in message 18 are cut to three characters.
constexpr std::size_t EXPECTED_CODE_WIDTH = 3;

// Up to capacity characters of the current line into text (its storage
// kept for the next line), then the rest of the line and its line end
// skipped. The line is taken from the source's buffer a piece at a time:
// one append for each refill it spans, not one step per character.
void readLine(SourceText& source, std::size_t capacity, std::string& text) {
    // The common line in one step: the buffer holds it to its end.
    const std::string_view buffered = source.buffered();
    const std::size_t whole = lineLength(buffered);
    if (whole < buffered.size()) {
        text.assign(buffered.data(), std::min(whole, capacity));
        source.skip(whole);
        source.skipLine();
        return;
    }
    text.clear();
    while (!source.eoln()) {
        const std::string_view rest = source.buffered();
        const std::size_t length = lineLength(rest);
        text.append(rest.data(), std::min(length, capacity - text.size()));
        source.skip(length);
        if (text.size() == capacity) {
            break;
        }
    }
    source.skipLine();
}

// Every blank removed, a-z upper-cased, in place: a name as it is compared.
void toCompareForm(std::string& text) {
    // Most names already stand in their compare form: nothing is moved up
    // to the first blank or small letter.
    const auto changes = [](char character) {
        return character == ' ' || (character >= 'a' && character <= 'z');
    };
    std::size_t kept = 0;
    while (kept < text.size() && !changes(text[kept])) {
        ++kept;
    }
    if (kept == text.size()) {
        return;
    }
    for (const char* rest = text.data() + kept; rest != text.data() + text.size(); ++rest) {
        char character = *rest;
        if (character == ' ') {
            continue;
        }
        if (character >= 'a' && character <= 'z') {
            character = static_cast<char>(character - 'a' + 'A');
        }
        text[kept++] = character;
    }
    text.resize(kept);
}

std::string readCompareForm(SourceText& source, std::size_t capacity) {
    std::string name;
    readLine(source, capacity, name);
    toCompareForm(name);
    return name;
}

} // namespace

int readUncommonGroupCode(SourceText& source) {
    const std::string_view text = source.buffered();
    // Any other common line in one step: blanks, one to four digits (always
    // a 16-bit code), the line end; anything else, and a line that the
    // buffer does not hold to its end, is read as an integer field.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    constexpr std::size_t MOST_DIGITS = 4;
    const std::size_t first = i;
    int code = 0;
    while (i < text.size() && i - first < MOST_DIGITS && text[i] >= '0' && text[i] <= '9') {
        code = code * 10 + (text[i] - '0');
        ++i;
    }
    if (i > first && i < text.size() && (text[i] == '\r' || text[i] == '\n')) {
        source.skip(i);
    } else {
        code = readInteger(source);
    }
    source.skipLine();
    return code;
}

int readIntValue(SourceText& source) {
    return readGroupCode(source);
}

long double readRealValue(SourceText& source) {
    return value(readStoredReal(source));
}

std::string readName(SourceText& source) {
    return readCompareForm(source, NAME_LENGTH);
}

std::string readLongName(SourceText& source) {
    return readCompareForm(source, LONG_NAME_LENGTH);
}

void readLongNameInto(SourceText& source, std::string& name) {
    readLine(source, LONG_NAME_LENGTH, name);
    toCompareForm(name);
}

std::string_view peekBufferedLine(const SourceText& source, std::size_t limit) {
    // Past limit + 1 bytes the line is too long whatever follows.
    const std::string_view buffered = source.buffered();
    const std::size_t length = lineLength(buffered.substr(0, limit + 1));
    if (length == 0 || length > limit || length >= buffered.size()) {
        return {};
    }
    return buffered.substr(0, length);
}

std::string readRawText(SourceText& source, std::size_t capacity) {
    std::string text;
    readLine(source, capacity, text);
    return text;
}

void readRawTextInto(SourceText& source, std::size_t capacity, std::string& text) {
    readLine(source, capacity, text);
}

void skipValue(SourceText& source) {
    // The common line (a handle, a comment) passed in one step when the
    // buffer holds it to its end; its line end is the line reader's.
    const std::string_view buffered = source.buffered();
    const std::size_t length = lineLength(buffered);
    if (length < buffered.size()) {
        source.skip(length);
    }
    source.skipLine();
}

std::string groupCodeText(int code, std::size_t width) {
    std::string text = std::to_string(code);
    if (text.size() > width) {
        text.resize(width);
    }
    return text;
}

int expectGroupCode(ShellState& shell, int expected) {
    const int code = readGroupCode(shell.sourceText);
    if (code != expected) {
        reportMessage(shell, 18, groupCodeText(expected, EXPECTED_CODE_WIDTH),
                      groupCodeText(code, EXPECTED_CODE_WIDTH));
    }
    return code;
}

void expectName(ShellState& shell, std::string_view expected) {
    const std::string name = readName(shell.sourceText);
    if (name != expected) {
        reportMessage(shell, 27, expected, name);
    }
}

bool hasAllBits(int value, int mask) {
    return (value & mask) == mask;
}

// The first time the source is found exhausted: message 27, and
// translation.sourceEnded.
bool reportSourceEnd(DxfToTarnTranslation& translation, std::string_view expected) {
    reportMessage(translation.shell, 27, expected, "end of file");
    translation.sourceEnded = true;
    return true;
}

} // namespace zentrav
