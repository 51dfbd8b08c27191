#include "dxf_reader/dxf_groups.h"

#include "common/readers.h"
#include "shell/messages.h"
#include "tarn_writer/translation.h"

#include <algorithm>

namespace zentrav {

namespace {

// Codes in message 18 are cut to three characters.
constexpr std::size_t EXPECTED_CODE_WIDTH = 3;

// Up to capacity characters of the current line into text (its storage
// kept for the next line), then the rest of the line and its line end
// skipped.
void readLine(SourceText& source, std::size_t capacity, std::string& text) {
    text.clear();
    // Gathered in pieces on the stack: one append per piece, not one per
    // character.
    constexpr std::size_t PIECE = 128;
    char piece[PIECE];
    while (text.size() < capacity && !source.eoln()) {
        const std::size_t wanted = std::min(PIECE, capacity - text.size());
        std::size_t count = 0;
        while (count < wanted && !source.eoln()) {
            piece[count++] = source.read();
        }
        text.append(piece, count);
    }
    source.skipLine();
}

// Every blank removed, a-z upper-cased, in place: a name as it is compared.
void toCompareForm(std::string& text) {
    std::size_t kept = 0;
    for (char character : text) {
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

int readGroupCode(SourceText& source) {
    const int code = readInteger(source);
    source.skipLine();
    return code;
}

int readIntValue(SourceText& source) {
    return readGroupCode(source);
}

long double readRealValue(SourceText& source) {
    return value(readStoredReal(source));
}

Float48 readStoredReal(SourceText& source) {
    // A malformed or missing number has the value 0 and its status is of no
    // interest here.
    const RealField field = readReal(source);
    source.skipLine();
    return field.value;
}

std::string readName(SourceText& source) {
    return readCompareForm(source, NAME_LENGTH);
}

std::string readLongName(SourceText& source) {
    return readCompareForm(source, LONG_NAME_LENGTH);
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

bool sourceHasEnded(DxfToTarnTranslation& translation, std::string_view expected) {
    if (translation.sourceEnded) {
        return true;
    }
    if (!translation.shell.sourceText.eof()) {
        return false;
    }
    reportMessage(translation.shell, 27, expected, "end of file");
    translation.sourceEnded = true;
    return true;
}

} // namespace zentrav
