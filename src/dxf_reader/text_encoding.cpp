#include "dxf_reader/text_encoding.h"

#include "shell/messages.h"
#include "tarn_writer/translation.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

namespace zentrav {

namespace {

// The code units the texts are decoded into: UTF-32 in the host's order.
constexpr const char* UNICODE_NAME =
    std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
constexpr const char* CODE_PAGE_437_NAME = "CP437";

// A $DWGCODEPAGE name and the iconv name of its code page.
struct CodePageName {
    std::string_view dwgCodePage; // upper case
    std::string_view iconvName;   // empty: code page 437, the bytes as they stand
};

constexpr std::array<CodePageName, 43> CODE_PAGE_NAMES{{
    {"ANSI_874", "CP874"},
    {"ANSI_932", "CP932"},
    {"ANSI_936", "CP936"},
    {"ANSI_949", "CP949"},
    {"ANSI_950", "CP950"},
    {"ANSI_1250", "CP1250"},
    {"ANSI_1251", "CP1251"},
    {"ANSI_1252", "CP1252"},
    {"ANSI_1253", "CP1253"},
    {"ANSI_1254", "CP1254"},
    {"ANSI_1255", "CP1255"},
    {"ANSI_1256", "CP1256"},
    {"ANSI_1257", "CP1257"},
    {"ANSI_1258", "CP1258"},
    {"ANSI_1361", "JOHAB"},
    {"DOS437", ""},
    {"DOS850", "CP850"},
    {"DOS852", "CP852"},
    {"DOS855", "CP855"},
    {"DOS857", "CP857"},
    {"DOS860", "CP860"},
    {"DOS861", "CP861"},
    {"DOS863", "CP863"},
    {"DOS864", "CP864"},
    {"DOS865", "CP865"},
    {"DOS866", "CP866"},
    {"DOS869", "CP869"},
    {"DOS932", "CP932"},
    {"MACINTOSH", "MACINTOSH"},
    {"BIG5", "CP950"},
    {"GB2312", "CP936"},
    {"KSC5601", "CP949"},
    {"JOHAB", "JOHAB"},
    {"ISO8859-1", "ISO-8859-1"},
    {"ISO8859-2", "ISO-8859-2"},
    {"ISO8859-3", "ISO-8859-3"},
    {"ISO8859-4", "ISO-8859-4"},
    {"ISO8859-5", "ISO-8859-5"},
    {"ISO8859-6", "ISO-8859-6"},
    {"ISO8859-7", "ISO-8859-7"},
    {"ISO8859-8", "ISO-8859-8"},
    {"ISO8859-9", "ISO-8859-9"},
    {"ISO8859-10", "ISO-8859-10"},
}};

// Names that stand for code pages of the table under another spelling:
// "ASCII" texts are taken as ANSI_1252, whose first half ASCII is.
constexpr std::array<CodePageName, 3> OTHER_NAMES{{
    {"ASCII", "CP1252"},
    {"UTF8", "UTF-8"},
    {"UTF-8", "UTF-8"},
}};

constexpr std::string_view UTF_8 = "UTF-8";
constexpr std::string_view RELEASE_13_DEFAULT = "CP1252";
constexpr int FIRST_RELEASE_13_VERSION = 1012; // AC1012
constexpr int FIRST_UTF_8_VERSION = 1021;      // AC1021 (AutoCAD 2007)

// The code pages of \M+n, n 1 to 5.
constexpr std::array<const char*, 5> MULTIBYTE_CODE_PAGES{"CP932", "CP950", "CP949", "JOHAB",
                                                          "CP936"};

// Bits of TextEncoding::unavailable: the source converter, the code page
// 437 one, and those of \M+1 to \M+5 from MULTIBYTE_BIT on.
constexpr unsigned SOURCE_BIT = 1U;
constexpr unsigned CODE_PAGE_437_BIT = 2U;
constexpr unsigned MULTIBYTE_BIT = 4U;

// Beside the Unicode characters (below 0x110000), the decoded text holds
// these: a byte of a code page 437 drawing as it stands, and a place that
// is written as "?" and counted.
constexpr char32_t STANDING_BYTE = 0x200000; // | the byte
constexpr char32_t UNREADABLE = 0x300000;

constexpr char REPLACEMENT = '?';
constexpr char BACKSLASH = '\\';
constexpr std::size_t UNICODE_ESCAPE_LENGTH = 7;   // \U+XXXX
constexpr std::size_t MULTIBYTE_ESCAPE_LENGTH = 8; // \M+nXXXX
constexpr char32_t FIRST_PRINTABLE = 0x20;
constexpr char32_t DELETE_CODE = 0x7F;
constexpr char32_t FIRST_NON_ASCII = 0x80;

const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);
const std::size_t CONVERSION_FAILED = static_cast<std::size_t>(-1);

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string upperCase(std::string_view text) {
    std::string upper(text);
    for (char& character : upper) {
        if (character >= 'a' && character <= 'z') {
            character = static_cast<char>(character - 'a' + 'A');
        }
    }
    return upper;
}

// The release number of an $ACADVER value ("AC1009" is 1009); 0 for any
// other spelling.
int releaseNumber(std::string_view acadVersion) {
    const std::string version = upperCase(trimmed(acadVersion));
    if (version.size() != 6 || version.compare(0, 2, "AC") != 0) {
        return 0;
    }
    int number = 0;
    for (std::size_t i = 2; i < version.size(); ++i) {
        if (version[i] < '0' || version[i] > '9') {
            return 0;
        }
        number = number * 10 + (version[i] - '0');
    }
    return number;
}

// The converter in slot, opened from the code page from to to at its first
// use; nullptr when iconv lacks one of them (tried once: bit then marks it).
iconv_t converter(
    TextEncoding& encoding, IconvConverter& slot, unsigned bit, const char* to, const char* from) {
    if (slot == nullptr && (encoding.unavailable & bit) == 0) {
        const iconv_t opened = iconv_open(to, from);
        if (opened == NO_CONVERTER) {
            encoding.unavailable |= bit;
        } else {
            slot.reset(opened);
        }
    }
    return static_cast<iconv_t>(slot.get());
}

bool isAsciiByte(char byte) {
    return static_cast<unsigned char>(byte) < FIRST_NON_ASCII;
}

// The bytes as characters of the drawing's code page, appended to
// characters.
void appendSourceCharacters(TextEncoding& encoding,
                            std::string_view bytes,
                            bool plainAscii,
                            std::u32string& characters) {
    if (plainAscii || encoding.codePage.empty()) {
        for (const char byte : bytes) {
            const auto code = static_cast<unsigned char>(byte);
            characters.push_back(code < FIRST_NON_ASCII ? char32_t{code} : STANDING_BYTE | code);
        }
        return;
    }
    const iconv_t source =
        converter(encoding, encoding.source, SOURCE_BIT, UNICODE_NAME, encoding.codePage.c_str());
    if (source == nullptr) {
        // A code page iconv lacks: only ASCII can be read.
        for (const char byte : bytes) {
            characters.push_back(isAsciiByte(byte) ? char32_t{static_cast<unsigned char>(byte)}
                                                   : UNREADABLE);
        }
        return;
    }
    iconv(source, nullptr, nullptr, nullptr, nullptr); // the shift state of a new text
    // One byte never gives more than one character in these code pages;
    // the room is doubled all the same, and grown if a converter asks.
    const std::size_t start = characters.size();
    std::size_t room = 2 * bytes.size() + 4;
    characters.resize(start + room);
    char* in = const_cast<char*>(bytes.data()); // iconv's signature; it only reads
    std::size_t inLeft = bytes.size();
    std::size_t used = 0;
    bool flushing = false; // every byte taken: what a stateful code page holds is handed over
    for (;;) {
        char* out = reinterpret_cast<char*>(characters.data() + start + used);
        std::size_t outLeft = (room - used) * sizeof(char32_t);
        const std::size_t outBefore = outLeft;
        const std::size_t result = flushing ? iconv(source, nullptr, nullptr, &out, &outLeft)
                                            : iconv(source, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        used += (outBefore - outLeft) / sizeof(char32_t);
        if (result != CONVERSION_FAILED) {
            if (flushing) {
                break;
            }
            flushing = true;
            continue;
        }
        if (error == E2BIG) {
            room *= 2;
            characters.resize(start + room);
            continue;
        }
        if (flushing) {
            break;
        }
        // EILSEQ: a byte that starts no character here; EINVAL: a character
        // cut off by the end of the text. Each such byte is one "?".
        const std::size_t skipped = error == EILSEQ ? 1 : inLeft;
        if (used + skipped > room) {
            room = used + skipped;
            characters.resize(start + room);
        }
        for (std::size_t i = 0; i < skipped; ++i) {
            characters[start + used++] = UNREADABLE;
        }
        in += skipped;
        inLeft -= skipped;
        iconv(source, nullptr, nullptr, nullptr, nullptr);
    }
    characters.resize(start + used);
}

int hexValue(char32_t character) {
    if (character >= '0' && character <= '9') {
        return static_cast<int>(character - '0');
    }
    if (character >= 'A' && character <= 'F') {
        return static_cast<int>(character - 'A' + 10);
    }
    if (character >= 'a' && character <= 'f') {
        return static_cast<int>(character - 'a' + 10);
    }
    return -1;
}

// The number of the four hex digits at characters[position]; -1 when they
// are not four hex digits.
long fourHexDigits(const std::u32string& characters, std::size_t position) {
    if (position + 4 > characters.size()) {
        return -1;
    }
    long number = 0;
    for (std::size_t i = position; i < position + 4; ++i) {
        const int digit = hexValue(characters[i]);
        if (digit < 0) {
            return -1;
        }
        number = number * 16 + digit;
    }
    return number;
}

bool isLetter(char32_t character, char upper) {
    return character == static_cast<char32_t>(upper) ||
           character == static_cast<char32_t>(upper - 'A' + 'a');
}

// The character of the two bytes through the code page of \M+n; UNREADABLE
// when they are not one character there (or iconv lacks the code page).
char32_t multibyteCharacter(TextEncoding& encoding, int page, long bytes) {
    const auto index = static_cast<std::size_t>(page - 1);
    const iconv_t decoder = converter(encoding, encoding.multibyte[index], MULTIBYTE_BIT << index,
                                      UNICODE_NAME, MULTIBYTE_CODE_PAGES[index]);
    if (decoder == nullptr) {
        return UNREADABLE;
    }
    char pair[2] = {static_cast<char>(bytes >> 8), static_cast<char>(bytes & 0xFF)};
    char* in = pair;
    std::size_t inLeft = 2;
    std::array<char32_t, 2> decoded{};
    char* out = reinterpret_cast<char*>(decoded.data());
    std::size_t outLeft = sizeof(decoded);
    iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    const std::size_t result = iconv(decoder, &in, &inLeft, &out, &outLeft);
    iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    if (result == CONVERSION_FAILED || outLeft != sizeof(decoded) - sizeof(char32_t)) {
        return UNREADABLE;
    }
    return decoded[0];
}

// A character an escape gives: a control character would break the TARN
// statement's line, so it is unreadable here.
char32_t escapedCharacter(char32_t character) {
    return character < FIRST_PRINTABLE || character == DELETE_CODE ? UNREADABLE : character;
}

// The \U+XXXX and \M+nXXXX escapes of characters decoded in place.
void decodeEscapes(TextEncoding& encoding, std::u32string& characters) {
    std::size_t kept = 0;
    std::size_t position = 0;
    while (position < characters.size()) {
        const char32_t character = characters[position];
        if (character == static_cast<char32_t>(BACKSLASH) && position + 2 < characters.size() &&
            characters[position + 2] == U'+') {
            const char32_t letter = characters[position + 1];
            if (isLetter(letter, 'U')) {
                const long code = fourHexDigits(characters, position + 3);
                if (code >= 0) {
                    characters[kept++] = escapedCharacter(static_cast<char32_t>(code));
                    position += UNICODE_ESCAPE_LENGTH;
                    continue;
                }
            } else if (isLetter(letter, 'M') && position + 3 < characters.size()) {
                const char32_t page = characters[position + 3];
                const long bytes = fourHexDigits(characters, position + 4);
                if (page >= U'1' && page <= U'5' && bytes >= 0) {
                    characters[kept++] = escapedCharacter(
                        multibyteCharacter(encoding, static_cast<int>(page - U'0'), bytes));
                    position += MULTIBYTE_ESCAPE_LENGTH;
                    continue;
                }
            }
        }
        characters[kept++] = character;
        ++position;
    }
    characters.resize(kept);
}

// The code page 437 byte of a character beyond ASCII; false when code page
// 437 lacks it (or iconv lacks code page 437).
bool codePage437Byte(TextEncoding& encoding, char32_t character, char& byte) {
    const iconv_t encoder = converter(encoding, encoding.codePage437, CODE_PAGE_437_BIT,
                                      CODE_PAGE_437_NAME, UNICODE_NAME);
    if (encoder == nullptr) {
        return false;
    }
    char* in = reinterpret_cast<char*>(&character);
    std::size_t inLeft = sizeof(character);
    char* out = &byte;
    std::size_t outLeft = 1;
    const std::size_t result = iconv(encoder, &in, &inLeft, &out, &outLeft);
    if (result == CONVERSION_FAILED) {
        iconv(encoder, nullptr, nullptr, nullptr, nullptr);
        return false;
    }
    return outLeft == 0;
}

} // namespace

std::string textCodePage(std::string_view acadVersion, std::string_view dwgCodePage) {
    const int release = releaseNumber(acadVersion);
    if (release >= FIRST_UTF_8_VERSION) {
        return std::string(UTF_8);
    }
    const std::string name = upperCase(trimmed(dwgCodePage));
    for (const auto& table : {std::span<const CodePageName>(CODE_PAGE_NAMES),
                              std::span<const CodePageName>(OTHER_NAMES)}) {
        for (const CodePageName& entry : table) {
            if (entry.dwgCodePage == name) {
                return std::string(entry.iconvName);
            }
        }
    }
    return release >= FIRST_RELEASE_13_VERSION ? std::string(RELEASE_13_DEFAULT) : std::string();
}

void settleTextEncoding(TextEncoding& encoding,
                        std::string_view acadVersion,
                        std::string_view dwgCodePage) {
    std::string codePage = textCodePage(acadVersion, dwgCodePage);
    if (codePage != encoding.codePage) {
        encoding.codePage = std::move(codePage);
        encoding.source.reset();
        encoding.unavailable &= ~SOURCE_BIT;
    }
}

void decodeText(TextEncoding& encoding, std::string& text, std::size_t maxCharacters) {
    // The quick look: a text of ASCII without a backslash (or, in a code
    // page 437 drawing, any text without one) is its own decoding.
    bool plainAscii = true;
    bool backslash = false;
    for (const char byte : text) {
        plainAscii = plainAscii && isAsciiByte(byte);
        backslash = backslash || byte == BACKSLASH;
    }
    if (!backslash && (plainAscii || encoding.codePage.empty())) {
        if (text.size() > maxCharacters) {
            text.resize(maxCharacters);
        }
        return;
    }

    std::u32string& characters = encoding.characters;
    characters.clear();
    appendSourceCharacters(encoding, text, plainAscii, characters);
    decodeEscapes(encoding, characters);

    text.clear();
    for (const char32_t character : characters) {
        if (text.size() >= maxCharacters) {
            break;
        }
        if (character < FIRST_NON_ASCII) {
            text += static_cast<char>(character);
            continue;
        }
        if ((character & ~char32_t{0xFF}) == STANDING_BYTE) {
            text += static_cast<char>(character & 0xFF);
            continue;
        }
        char byte = 0;
        if (character == UNREADABLE || !codePage437Byte(encoding, character, byte)) {
            byte = REPLACEMENT;
            ++encoding.replacedCharacters;
        }
        text += byte;
    }
}

void reportReplacedCharacters(DxfToTarnTranslation& translation) {
    TextEncoding& encoding = translation.textEncoding;
    if (encoding.replacedCharacters > 0) {
        reportMessage(translation.shell, MESSAGE_REPLACED_CHARACTERS,
                      std::to_string(encoding.replacedCharacters), " ");
        encoding.replacedCharacters = 0;
    }
}

} // namespace zentrav
