#pragma once
// The texts of a DXF drawing read into the code page 437 of TARN text. The
// drawing's header settles the code page its texts are written in: UTF-8
// from $ACADVER AC1021 on, before that the one $DWGCODEPAGE names (ANSI_1252
// where a Release 13 or later drawing names none or one not known here; the
// bytes of an older drawing stand as code page 437 bytes, as they always
// have). In every drawing \U+XXXX (a Unicode character) and \M+nXXXX (a
// double-byte character of code page n) are decoded. A character code page
// 437 lacks, and a byte sequence the drawing's code page cannot decode, is
// written as "?" and counted; the count is reported once, at the end.

#include "dxf_records/dxf_entity_record.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zentrav {

struct DxfToTarnTranslation;
struct TextEncoding;

// The bytes of a text value read from the source: room for LONG_TEXT
// characters in their longest spelling, eight bytes of \M+nXXXX each.
constexpr std::size_t TEXT_SOURCE_BYTES = 8 * LONG_TEXT;

// The numbered message of the characters written as "?".
constexpr int MESSAGE_REPLACED_CHARACTERS = 36;

// The iconv name of the code page the texts of a drawing are written in,
// from its $ACADVER and $DWGCODEPAGE values (blanks around them and the
// case of letters do not matter; either may be empty): "UTF-8" from AC1021
// on; else the code page named (ANSI_1250-1258, ANSI_874, ANSI_932, 936,
// 949, 950, 1361, DOS437, DOS850-869, DOS866, DOS932, MACINTOSH, BIG5,
// GB2312, KSC5601, JOHAB, ISO8859-1 to -10, ASCII, UTF8); else "CP1252"
// from AC1012 (Release 13) on. Empty: the bytes are code page 437 bytes
// (DOS437, and an older drawing naming no code page or one not known).
std::string textCodePage(std::string_view acadVersion, std::string_view dwgCodePage);

// Settles the code page of the drawing's texts (textCodePage) in encoding;
// the converter of a code page settled before is closed.
void settleTextEncoding(TextEncoding& encoding,
                        std::string_view acadVersion,
                        std::string_view dwgCodePage);

// Rewrites text, the bytes of one text value as the source holds them, as
// at most maxCharacters characters of code page 437, one byte each (the
// rest cut off): the characters of the drawing's code page, with
// \U+XXXX (four hex digits) and \M+nXXXX (n 1-5 for code page 932, 950,
// 949, 1361, 936; four hex digits, the character's two bytes) decoded. An
// escape not spelled so stays as it stands. A character code page 437
// lacks, a control character from an escape, and each byte that does not
// decode in the drawing's code page become "?", counted in
// encoding.replacedCharacters (only those kept within maxCharacters). A
// text of plain ASCII without a backslash is only cut, and no converter is
// opened for it. When iconv lacks a code page, the characters that needed
// it become "?".
void decodeText(TextEncoding& encoding, std::string& text, std::size_t maxCharacters = LONG_TEXT);

// Message 36 with the count of characters written as "?" during the
// translation, when there were any; the count starts again from 0.
void reportReplacedCharacters(DxfToTarnTranslation& translation);

} // namespace zentrav
