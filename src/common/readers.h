#pragma once
// The number fields of a source text. Numbers in TARN statements are
// separated by commas and blanks on one line; in DXF each value stands alone
// on its line. Neither reader passes a line end: the caller moves on to the
// next line itself.

#include "common/float48.h"
#include "platform/source_text.h"

namespace zentrav {

constexpr int MISSING_INTEGER = -1;     // readInteger: empty field, or not a 16-bit integer
constexpr int INTEGER_TOKEN_LIMIT = 12; // characters kept of an integer field
constexpr int REAL_TOKEN_LIMIT = 30;    // characters kept of a real field

constexpr int REAL_READ = 0;     // a number was read
constexpr int REAL_EMPTY = 1;    // the field was empty
constexpr int REAL_BAD = 2;      // the field could not be converted
constexpr int REAL_BRACE = -101; // unconvertible and holding "}"
// Callers treat any other positive status as REAL_BAD.

struct RealField {
    Float48 value; // 0 unless status is REAL_READ
    int status = REAL_EMPTY;
};

// The next integer field: -1 for an empty field and for one that is not a
// decimal integer in the signed 16-bit range. Blanks and "[" before it are
// skipped (a tab is not: it makes the field bad); the field ends at ",", "]"
// or a blank, which is consumed, or at the line end, which is left unread.
int readInteger(SourceText& source);
// The next real field, with its read status. Blanks and control characters
// up to code 9 (tab) before it are skipped; the field ends at "," or a blank
// (consumed), after a control character up to code 9 (consumed) or at the
// line end (left unread). Letters are upper-cased, zeros right after "E" or
// "E-" are dropped, and .5, -.5, 5. and 5.E3 are completed to 0.5, -0.5, 5.0
// and 5.0E3 before conversion (optional sign, digits, optional fraction,
// optional exponent). A magnitude beyond the 6-byte real saturates.
RealField readReal(SourceText& source);
// The next real field passed over unconverted: the characters readReal
// would consume, and no more (for fields a pass does not use).
void skipRealField(SourceText& source);

} // namespace zentrav
