#include "dxf_reader/dxf_groups.h"

#include "common/readers.h"
#include "shell/messages.h"
#include "tarn_writer/translation.h"

namespace zentrav {

namespace {

// Codes in message 18 are cut to three characters.
constexpr std::size_t EXPECTED_CODE_WIDTH = 3;

// Up to capacity characters of the current line, then the rest of the line
// and its line end skipped.
std::string readLine(SourceText& source, std::size_t capacity) {
    std::string text;
    while (text.size() < capacity && !source.eoln()) {
        text.push_back(source.read());
    }
    source.skipLine();
    return text;
}

// Every blank removed, a-z upper-cased: a name as it is compared.
std::string compareForm(const std::string& text) {
    std::string name;
    name.reserve(text.size());
    for (char character : text) {
        if (character == ' ') {
            continue;
        }
        if (character >= 'a' && character <= 'z') {
            character = static_cast<char>(character - 'a' + 'A');
        }
        name.push_back(character);
    }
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
    // A malformed or missing number has the value 0 and its status is of no
    // interest here.
    const RealField field = readReal(source);
    source.skipLine();
    return value(field.value);
}

std::string readName(SourceText& source) {
    return compareForm(readLine(source, NAME_LENGTH));
}

std::string readLongName(SourceText& source) {
    return compareForm(readLine(source, LONG_NAME_LENGTH));
}

std::string readRawText(SourceText& source, std::size_t capacity) {
    return readLine(source, capacity);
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
