#pragma once
// The number fields of a source text. Numbers in TARN statements are
// separated by commas and blanks on one line; in DXF each value stands alone
// on its line. Neither reader passes a line end: the caller moves on to the
// next line itself.

#include "common/float48.h"
#include "platform/source_text.h"

namespace zentrav {

constexpr int REAL_READ = 0;        // a number was read
constexpr int REAL_EMPTY = 1;       // the field was empty
constexpr int REAL_BRACE = -101;    // unconvertible and holding "}"
// Any other positive status: the field could not be converted.

struct RealField {
    Float48 value; // 0 unless status is REAL_READ
    int status = REAL_EMPTY;
};

// The next integer field: -1 for an empty field and for one that is not a
// decimal integer in the signed 16-bit range.
int readInteger(SourceText& source);
// The next real field, with its read status.
RealField readReal(SourceText& source);

} // namespace zentrav
