#pragma once
// The DXF source read line by line as groups: a group-code line holding an
// integer, then a value line whose meaning the code gives. Every reader
// here consumes exactly one whole line, so a caller that reads one value
// line after each code line never gets out of step. At the end of the
// source the readers give -1, 0 or empty text and never fail.

#include "common/float48.h"
#include "platform/source_text.h"
#include "tarn_writer/translation.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zentrav {

constexpr int NO_GROUP_CODE = -1; // the line holds no integer (or the source has ended)
constexpr std::size_t NAME_LENGTH = 12;
constexpr std::size_t LONG_NAME_LENGTH = 79;

// The line's integer (leading blanks and "[" skipped; a 16-bit integer);
// NO_GROUP_CODE when it holds none.
int readGroupCode(SourceText& source);
// An integer value line (groups 60-79), read as a group code is.
int readIntValue(SourceText& source);
// A real value line as a Float48 holds it; 0 when it holds no valid number.
long double readRealValue(SourceText& source);
// The same value as the Float48 a record field holds, stored without a
// second rounding.
Float48 readStoredReal(SourceText& source);
// At most 12 (readLongName: 79) characters of the line, then every blank
// removed and a-z upper-cased.
std::string readName(SourceText& source);
std::string readLongName(SourceText& source);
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
