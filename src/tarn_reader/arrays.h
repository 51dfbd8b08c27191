#pragma once
// ARRAY statements of a TARN drawing and the array-name fields of the
// statements that use them. An ARRAY statement gives a block of numbers
// (polygon points, spline nodes or spans, hatch lines, dimension geometry)
// under a name of at most 8 characters; its values go to the array file of
// that name, which POLYGON, SPLINE, XHATCH, GENDIM... read back.

#include "platform/source_text.h"
#include "tarn_records/tarn_entity.h"

#include <string>

namespace zentrav {

struct TarnToDxfTranslation;

constexpr std::size_t MAX_ARRAY_NAME = 8; // characters kept of an array name
// More values than this in one array are taken as a mistake in the drawing
// (a dimension list such as [30000][30000]): nothing is written.
constexpr long long MAX_ARRAY_VALUES = 10'000'000;
// The values an ARRAY statement leaves out are written as zeros, so a short
// line such as ARRAY A[3000][3000]={} writes 54 MB. The arrays of one pass
// get at most this many such zeros together (6 MB); an array whose zeros
// would pass it is refused as if its dimensions were wrong (message 1, no
// file), so that a small drawing of many such lines cannot fill the disk.
// Values the drawing gives itself count against MAX_ARRAY_VALUES only.
constexpr long long MAX_ARRAY_PADDING = 1'000'000;

// The characters of a name field. At the end of the line nextNameChar
// returns "," and consumes nothing; nextArrayChar returns "," and moves to
// the next line. Otherwise both return the next character upper-cased;
// nextNameChar gives a tab as a blank, nextArrayChar every control
// character of code 9 or less.
char nextNameChar(SourceText& source);
char nextArrayChar(SourceText& source);

// Reads an array-name field of the statement with code: blanks before the
// name are skipped, the name runs to the next "," or the end of the line
// (blanks inside and after it belong to it), upper-cased. The first
// non-blank character is always taken, even a ",". A name of more than 8
// characters keeps its first 8 and a name "," (an empty field) becomes
// "NULL"; both report message 7 with the statement's kind word.
void readArrayNameField(TarnToDxfTranslation& translation, std::string& name, StatementCode code);

// Reads one ARRAY statement, after its keyword:
//   ARRAY name[d1][d2]... = { v1, v2, ... }
// and writes its values to the array file of the name, replacing one of the
// same name. The file holds d1 x d2 x ... records (1 with no dimension);
// values the statement lacks are written as 0, values beyond are skipped. A
// product of 0 gives one record 0; a negative product (a negative, missing
// or bad dimension: message 1) or one above MAX_ARRAY_VALUES (message 1)
// writes nothing. A closing brace met before all values, or the end of the
// source inside the statement, reports message 3; a field that is not a
// number reports message 3 and is skipped. A name longer than 8 characters
// reports message 4 and keeps its first 8; a file that cannot be created
// reports message 9 and the statement is read all the same. Values may span
// lines; the statement ends with the line of its closing brace.
void readArrayStatement(TarnToDxfTranslation& translation);

} // namespace zentrav
