#pragma once
// The text of an MTEXT entity as plain lines: its formatting codes taken
// out (fonts, heights, widths, colours, alignments, tracking, obliquing,
// paragraph settings, underlining, overlining and striking, braces of
// formatting groups), its line breaks made lines, stacked fractions written
// a/b, and every line cut into pieces a TEXT statement holds. Character
// escapes \U+XXXX and \M+nXXXX and %% sequences are kept as they stand: the
// text writer decodes them as it does a TEXT's.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zentrav {

// The lines of the contents of an MTEXT (its 3 groups in order, then its 1
// group, joined): broken at \P (paragraph), \X and \N (the second part of a
// dimension text, a column break) and ^J; \~ a blank, ^I a blank, "^ " a
// caret; \\ \{ \} the character itself; { and } dropped; \f \F \H \W \C \c
// \A \T \Q \p each with its value up to ";" dropped; \L \l \O \o \K \k
// dropped; \S with its value up to ";" as the part above, "/" and the part
// below (split at the first "^", "/" or "#"; a part that is empty leaves
// the other alone); a backslash before any other character dropped. Tabs
// become blanks. An empty contents gives one empty line.
std::vector<std::string> mtextLines(std::string_view contents);

// The characters a line shows: a \U+XXXX or \M+nXXXX escape, a %% sequence
// (%%d, %%127, ...; the switches %%u %%o %%k show none) and a UTF-8
// sequence count as one.
std::size_t shownLength(std::string_view line);

// The line cut into pieces of at most capacity bytes, at the last blank
// that keeps a piece within it (the blank dropped), else at the last
// character that fits; an escape, a %% sequence or a UTF-8 sequence is
// never cut. A line that fits is one piece; an empty line one empty piece.
std::vector<std::string> linePieces(std::string_view line, std::size_t capacity);

} // namespace zentrav
