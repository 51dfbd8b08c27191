#include "tarn_reader/arrays.h"

#include "common/readers.h"
#include "dxf_writer/dxf_sections.h"
#include "dxf_writer/translation.h"
#include "shell/messages.h"
#include "tarn_records/array_file.h"
#include "tarn_reader/statement_fields.h"

#include <array>
#include <string_view>

namespace zentrav {

namespace {

constexpr char BLANK = ' ';

using statement_fields::upperCase;

// The word message 7 names a statement by.
struct ArrayUserKind {
    StatementCode code;
    std::string_view word;
};

constexpr std::array<ArrayUserKind, 6> ARRAY_USER_KINDS{{
    {CODE_GENDIM, "Gendim"},
    {CODE_POLYGON, "Polygon"},
    {CODE_POLYLINE, "Polyline"},
    {CODE_VPOLYGON, "Vpolygon"},
    {CODE_XHATCH, "Xhatch"},
    {CODE_SPLINE, "Spline"},
}};

std::string_view arrayUserKindWord(StatementCode code) {
    for (const ArrayUserKind& kind : ARRAY_USER_KINDS) {
        if (kind.code == code) {
            return kind.word;
        }
    }
    return " ";
}

// The record count of an array with these dimensions: their product, or -1
// when it is negative or too large to be meant.
long long arrayRecordTotal(long double product) {
    if (product < 0.0L || product > static_cast<long double>(MAX_ARRAY_VALUES)) {
        return -1;
    }
    return static_cast<long long>(product);
}

} // namespace

char nextNameChar(SourceText& source) {
    if (source.eoln()) {
        return ',';
    }
    const char character = source.read();
    return character == '\t' ? BLANK : upperCase(character);
}

char nextArrayChar(SourceText& source) {
    if (source.eoln()) {
        source.skipLine();
        return ',';
    }
    const char character = source.read();
    return static_cast<unsigned char>(character) <= 9 ? BLANK : upperCase(character);
}

void readArrayNameField(TarnToDxfTranslation& translation, std::string& name, StatementCode code) {
    SourceText& source = translation.shell.sourceText;
    name.clear();
    char character = BLANK;
    while (character == BLANK) {
        character = nextNameChar(source);
    }
    std::size_t counted = 0;
    do {
        if (name.size() < MAX_ARRAY_NAME) {
            name.push_back(character);
        }
        ++counted;
        character = nextNameChar(source);
    } while (character != ',');
    if (counted > MAX_ARRAY_NAME || name == ",") {
        reportMessage(translation.shell, 7, arrayUserKindWord(code), " ");
        if (name == ",") {
            name = "NULL";
        }
    }
}

void readArrayStatement(TarnToDxfTranslation& translation) {
    ShellState& shell = translation.shell;
    SourceText& source = shell.sourceText;
    bool sourceEnded = false; // the source ended inside the statement

    // The name: its first character is the first one that is not a blank;
    // it runs to a blank, "[", "," or "=", or to the end of the line.
    std::string name;
    std::size_t nameLength = 0;
    char current = BLANK;
    while (current == BLANK && !sourceEnded) {
        if (source.eof()) {
            sourceEnded = true;
        } else {
            current = nextArrayChar(source);
        }
    }
    if (sourceEnded) {
        // Nothing names an array: there is no file to write.
        reportMessage(shell, 3, " ", " ");
        return;
    }
    for (;;) {
        if (name.size() < MAX_ARRAY_NAME) {
            name.push_back(current);
        }
        ++nameLength;
        if (source.eoln()) {
            current = BLANK;
            break;
        }
        current = source.read();
        if (current == BLANK || current == '[' || current == ',' || current == '=') {
            break;
        }
    }
    if (nameLength > MAX_ARRAY_NAME) {
        reportMessage(shell, 4, name, " ");
    }

    ArrayFile file;
    const bool fileOpen = ensureWorkDirectory(translation) &&
                          createArrayFile(shell.files, translation.workDirectory, name, file);
    if (!fileOpen) {
        reportMessage(shell, 9, " ", " ");
    }

    // The dimensions, [d1][d2]... up to "=": only the first integer inside
    // a pair of brackets counts; anything else between them is passed over.
    long double product = 1.0L;
    while (!sourceEnded && current != '=') {
        if (current == '[') {
            const int dimension = readInteger(source);
            if (dimension < 0) {
                reportMessage(shell, 1, name, " ");
            }
            product *= dimension;
            current = BLANK;
        } else if (source.eof()) {
            sourceEnded = true;
        } else {
            current = nextArrayChar(source);
        }
    }
    while (!sourceEnded && current != '{') {
        if (source.eof()) {
            sourceEnded = true;
        } else {
            current = nextArrayChar(source);
        }
    }

    const long long total = arrayRecordTotal(product);
    if (product > static_cast<long double>(MAX_ARRAY_VALUES)) {
        reportMessage(shell, 1, name, " ");
    }

    // The values. endFound: the statement ended (closing brace or end of
    // the source) before total values; index is then the first value that
    // was not read.
    long long index = 0;
    bool endFound = false;
    if (sourceEnded) {
        // The source ended before the opening brace.
        reportMessage(shell, 3, " ", " ");
        if (total >= 1) {
            endFound = true;
            index = 1;
        }
    }
    while (index < total && !endFound) {
        ++index;
        Float48 value;
        for (;;) {
            const RealField field = readReal(source);
            if (field.status == REAL_READ) {
                value = field.value;
                break;
            }
            if (field.status == REAL_BRACE) {
                // The brace's line is left for the skip below.
                endFound = true;
                reportMessage(shell, 3, " ", " ");
                break;
            }
            if (source.eoln()) {
                if (source.eof()) {
                    endFound = true;
                    sourceEnded = true;
                    reportMessage(shell, 3, " ", " ");
                    break;
                }
                // An empty field at the end of a line, as after a trailing
                // comma: the values go on on the next line.
                source.skipLine();
            } else {
                reportMessage(shell, 3, " ", " ");
            }
        }
        if (!endFound && fileOpen) {
            writeArrayRecord(file, value);
        }
    }

    if (!endFound && total >= 1) {
        // Values beyond the dimensions are passed over up to the brace.
        while (current != '}') {
            if (source.eof()) {
                sourceEnded = true;
                reportMessage(shell, 3, " ", " ");
                break;
            }
            current = nextArrayChar(source);
        }
    }
    if (fileOpen) {
        const long long padding = endFound ? total - index + 1 : 0;
        if (padding > MAX_ARRAY_PADDING - translation.arrayPadding) {
            reportMessage(shell, 1, name, " ");
            closeArrayFile(file);
            deleteArrayFile(shell.files, translation.workDirectory, name);
            if (!source.eof()) {
                source.skipLine();
            }
            return;
        }
        translation.arrayPadding += padding;
        if (endFound) {
            for (long long missing = index; missing <= total; ++missing) {
                writeArrayRecord(file, Float48{});
            }
        } else if (total == 0) {
            writeArrayRecord(file, Float48{});
        }
        closeArrayFile(file);
    }
    if (!source.eof()) {
        source.skipLine();
    }
}

} // namespace zentrav
