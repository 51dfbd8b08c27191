#pragma once
// The DXF source read line by line as groups: a group-code line holding an
// integer, then a value line whose meaning the code gives. Every reader
// here consumes exactly one whole line, so a caller that reads one value
// line after each code line never gets out of step. At the end of the
// source the readers give -1, 0 or empty text and never fail.

#include "common/float48.h"
#include "common/readers.h"
#include "platform/source_text.h"
#include "tarn_writer/translation.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace zentrav {

constexpr int NO_GROUP_CODE = -1; // the line holds no integer (or the source has ended)
constexpr std::size_t NAME_LENGTH = 12;
constexpr std::size_t LONG_NAME_LENGTH = 79;

// readGroupCode for any line but the common right-aligned code.
int readUncommonGroupCode(SourceText& source);

// The line's integer (leading blanks and "[" skipped; a 16-bit integer);
// NO_GROUP_CODE when it holds none. The code as DXF writers put it,
// right-aligned in three characters ("  0", " 10", "100") before the line
// end, is read here, in the reading loops themselves, without a loop.
inline int readGroupCode(SourceText& source) {
    const std::string_view text = source.buffered();
    const auto digit = [](char character) { return character >= '0' && character <= '9'; };
    if (text.size() >= 4 && (text[3] == '\r' || text[3] == '\n') && digit(text[2])) {
        const char hundreds = text[0];
        const char tens = text[1];
        if (tens == ' ' ? hundreds == ' ' : digit(tens) && (hundreds == ' ' || digit(hundreds))) {
            const int code = (hundreds == ' ' ? 0 : (hundreds - '0') * 100) +
                             (tens == ' ' ? 0 : (tens - '0') * 10) + (text[2] - '0');
            source.skip(3);
            source.skipLine();
            return code;
        }
    }
    return readUncommonGroupCode(source);
}
// An integer value line (groups 60-79), read as a group code is.
int readIntValue(SourceText& source);
// A real value line as a Float48 holds it; 0 when it holds no valid number.
long double readRealValue(SourceText& source);
// The same value as the Float48 a record field holds, stored without a
// second rounding. A malformed or missing number has the value 0 and its
// status is of no interest here.
inline Float48 readStoredReal(SourceText& source) {
    const RealField field = readReal(source);
    source.skipLine();
    return field.value;
}
// True when name and other are the same bytes: names of other lengths or
// first characters are told apart without comparing the rest (entity
// names against the kinds and closing names, layers against the table).
inline bool sameName(std::string_view name, std::string_view other) {
    return name.size() == other.size() &&
           (name.empty() || (name.front() == other.front() &&
                             std::memcmp(name.data(), other.data(), name.size()) == 0));
}

// At most 12 (readLongName: 79) characters of the line, then every blank
// removed and a-z upper-cased.
std::string readName(SourceText& source);
std::string readLongName(SourceText& source);
// readLongName into name, whose storage serves the next entity's name.
void readLongNameInto(SourceText& source, std::string& name);
// The current line without its line end when the buffer holds it to its
// end and it has 1 to limit bytes; an empty view otherwise. Nothing is
// consumed: skipBufferedLine passes a line taken this way.
std::string_view peekBufferedLine(const SourceText& source, std::size_t limit);
// Passes the line peekBufferedLine gave, of length bytes, and its line end,
// as the line readers would.
inline void skipBufferedLine(SourceText& source, std::size_t length) {
    source.skip(length);
    source.skipLine();
}
// The first capacity characters of the line as they stand.
std::string readRawText(SourceText& source, std::size_t capacity);
// readRawText into text, whose storage serves the next entity again.
void readRawTextInto(SourceText& source, std::size_t capacity, std::string& text);
void skipValue(SourceText& source);
// readGroupCode; a code other than expected reports message 18. Returns
// the code read.
int expectGroupCode(ShellState& shell, int expected);
// readName; a name other than expected reports message 27.
void expectName(ShellState& shell, std::string_view expected);
// A group code as a message shows it: decimal without leading blanks, cut
// to its first width characters (1001 in 3 characters is "100").
std::string groupCodeText(int code, std::size_t width);
// True when every bit of mask is set in value.
bool hasAllBits(int value, int mask);

// The part of sourceHasEnded that finds the source exhausted the first
// time: message 27, translation.sourceEnded set; returns true.
bool reportSourceEnd(DxfToTarnTranslation& translation, std::string_view expected);

// The guard of every loop that reads on until a code 0, a closing name
// (ENDSEC, ENDTAB, EOF) or the end of an entity: true when the source has
// ended. The first time it finds the source exhausted it reports message 27
// with expected and "end of file" (shown as "end of file read: ENDSEC
// expected") and sets translation.sourceEnded; from then on it returns true
// at once without a further message, so every reading loop stops. Inline:
// every group of the drawing passes it.
inline bool sourceHasEnded(DxfToTarnTranslation& translation, std::string_view expected) {
    if (translation.sourceEnded) {
        return true;
    }
    if (!translation.shell.sourceText.eof()) {
        return false;
    }
    return reportSourceEnd(translation, expected);
}

} // namespace zentrav
