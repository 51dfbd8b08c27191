#pragma once
// Keyword recognition of a TARN source: the first word of every statement
// line is read into an 8-character buffer and classified by a few of its
// letters into a statement code, on which both passes over the drawing
// dispatch. The recogniser also counts statements on the screen and notes
// whether the drawing holds text-like and graphic entities.

#include "tarn_records/tarn_entity.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zentrav {

struct TarnToDxfTranslation;
class SourceText;

constexpr std::size_t KEYWORD_LENGTH = 8; // letters k1 to k8 of the keyword buffer

// The keyword of one statement, upper-cased, blank where nothing was stored.
struct KeywordBuffer {
    std::array<char, KEYWORD_LENGTH> letters{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::size_t stored = 0; // letters stored so far (the next goes to stored + 1)

    // Letter k (1 to 8).
    char at(std::size_t k) const { return letters[k - 1]; }
    // Stores letter at the next position; nothing beyond position 8.
    void store(char letter);
    // The whole buffer, trailing blanks included.
    std::string_view text() const { return {letters.data(), letters.size()}; }
};

// Reads the keyword of the statement starting at the source's current
// position: leading blanks and control characters are skipped, then up to 8
// characters above code 32 are stored; the character that ends the keyword
// is consumed. A keyword that ends its line is stored completely; a blank
// line leaves the buffer blank.
KeywordBuffer readKeyword(SourceText& source);

// Classifies a keyword by the decision table of the statement keywords.
// nullopt means the keyword is not recognised (message 5). The qualified SET
// form and the remark forms read further characters from the source.
std::optional<StatementCode> classifyKeyword(SourceText& source, KeywordBuffer& keyword);

// The codes whose statements make the drawing hold graphics (lines, points,
// arcs, polygons, splines, hatching...) or text (TEXT, FTEXT, GENDIM, LABEL).
bool isGraphicCode(StatementCode code);
bool isTextCode(StatementCode code);

// Reads and classifies the next statement of the source (the translation's
// shell source text): counts it on the screen while entityCount is 0 or
// more, reports an unrecognised keyword (message 5, with the whole buffer)
// and sets textSeen or graphicsSeen by the code. Leaves the source after the
// keyword and its separator (or after the qualifier of a SET form, or the
// characters a remark form reads), for the statement's fields.
StatementCode readStatementCode(TarnToDxfTranslation& translation);

} // namespace zentrav
