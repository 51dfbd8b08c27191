/*
 * Stores the dialog answers of either translation direction as bare lines and loads them back into
 * an options struct. The lines carry no names, so a write function and its matching read function
 * must keep the same order and the same kind of value on each line. Writing goes through
 * createOptionsFile and the small line writers. Reading goes through openOptionsFile and an
 * OptionsReader, which takes one line per call, and the read functions then store only the values
 * they accept. With optionsInMemory set, neither path nor the deletion touches the disk.
 */
#include "shell/options_file.h"

#include "platform/fatal_io_error.h"
#include "platform/source_text.h"
#include "platform/text_writer.h"

#include <optional>

namespace zentrav {

namespace {

constexpr std::int16_t FIRST_FONT_CODE = -10; // "Box" for versions A to C
constexpr std::int16_t LAST_FONT_CODE = -4;   // "S Bold2" for version D
// The start value of textFontCode. It lies outside the range of font codes, so the reader has to
// admit it separately.
constexpr std::int16_t NO_FONT_CHOSEN = 1;

void writeInteger(TextWriter& file, long value) {
    file.writeLine(std::to_string(value));
}
void writeLetter(TextWriter& file, char letter) {
    // The length is given because a single char has no terminating zero after it.
    file.writeLine(std::string_view(&letter, 1));
}
void writeSwitch(TextWriter& file, bool on) {
    file.writeLine(on ? "1" : "0");
}

// Creates the options file; false when it cannot be created.
bool createOptionsFile(ShellState& shell, TextWriter& file) {
    if (shell.optionsInMemory) {
        return false;
    }
    const std::string name = optionsFileName(shell);
    std::unique_ptr<OutputStream> stream = shell.files.create(name);
    if (stream == nullptr) {
        return false;
    }
    // The stream now belongs to file. This is reached only on success, so callers close the writer
    // only after a true result.
    file.open(std::move(stream), name);
    return true;
}

// Reads the lines of the options file in order. Each read takes one line:
// nullopt when the file has ended before it.
class OptionsReader {
public:
    explicit OptionsReader(SourceText& text) : text_(text) {}

    // The first character of the line (nullopt for an empty line too).
    std::optional<char> letter() {
        if (text_.eof()) {
            return std::nullopt;
        }
        std::optional<char> value;
        if (!text_.eoln()) {
            value = text_.read();
        }
        // Drops whatever follows the first character. It also runs for an empty line, so the next
        // read starts on the line after it.
        text_.skipLine();
        return value;
    }

    // The integer of the line: blanks, an optional sign, digits, and
    // nothing but blanks after them. Anything else raises FatalIoError.
    std::optional<long> integer() {
        // Tested before any parsing, so that a file that ends early gives nullopt instead of the
        // exception for a line without digits.
        if (text_.eof()) {
            return std::nullopt;
        }
        skipBlanks();
        bool negative = false;
        if (text_.peek() == '-' || text_.peek() == '+') {
            negative = text_.read() == '-';
        }
        long value = 0;
        // Counted apart from the value, because "0" and a line without digits both leave the value
        // at 0.
        int digits = 0;
        while (text_.peek() >= '0' && text_.peek() <= '9') {
            const int digit = text_.read() - '0';
            if (value < 1'000'000'000L) { // far beyond any option; saturates
                value = value * 10 + digit;
            }
            ++digits;
        }
        skipBlanks();
        // " +3 " passes as 3. "3.5" raises because the point stands before the line end, and so
        // does an empty line, which letter() would accept as having no value.
        if (digits == 0 || !text_.eoln()) {
            throw FatalIoError("read", text_.name(), "a line of the options file holds no integer");
        }
        text_.skipLine();
        return negative ? -value : value;
    }

    // A switch line: on exactly when its integer is 1.
    std::optional<bool> switchValue() {
        const std::optional<long> value = integer();
        if (!value) {
            return std::nullopt;
        }
        // Any other integer, such as 2 or -1, means off. It is not treated as a missing value, so
        // it still replaces the option.
        return *value == 1;
    }

private:
    void skipBlanks() {
        while (text_.peek() == ' ' || text_.peek() == '\t') {
            text_.read();
        }
    }

    // Only a reference: the SourceText must outlive the reader, as it does in both read functions,
    // where it is declared first.
    SourceText& text_;
};

// Opens the options file; false when it cannot be opened.
bool openOptionsFile(ShellState& shell, SourceText& text) {
    if (shell.optionsInMemory) {
        return false;
    }
    const std::string name = optionsFileName(shell);
    std::unique_ptr<InputStream> stream = shell.files.openRead(name);
    if (stream == nullptr) {
        return false;
    }
    text.open(std::move(stream), name, 512);
    return true;
}

bool isOneOf(std::optional<char> letter, std::string_view allowed) {
    return letter && allowed.find(*letter) != std::string_view::npos;
}

bool isWithin(std::optional<long> value, long low, long high) {
    return value && *value >= low && *value <= high;
}

} // namespace

std::string optionsFileName(const ShellState& shell) {
    // The prefix is joined as it stands, so it must already end in whatever separator the path
    // needs.
    return shell.defaultPrefix + std::string(OPTIONS_FILE_NAME);
}

void writeTarnToDxfOptions(ShellState& shell, const TarnToDxfOptions& options) {
    TextWriter file;
    if (!createOptionsFile(shell, file)) {
        return;
    }
    // With the start values the file holds D, 4, 0, N, 0, 0, ? and 0, one per line.
    writeLetter(file, options.dxfVersion);
    writeInteger(file, options.outputDims);
    writeSwitch(file, options.usePolylines);
    writeLetter(file, options.arcsToPolylines);
    writeSwitch(file, options.translateViewText);
    writeSwitch(file, options.translateViewDrawing);
    writeLetter(file, options.textGraphicsBlend);
    writeInteger(file, options.splineSegments);
    file.close();
}

void writeDxfImportOptions(ShellState& shell, const DxfImportOptions& options) {
    TextWriter file;
    if (!createOptionsFile(shell, file)) {
        return;
    }
    // Each TarnVersion value is its own letter, so the cast gives the character to write. The
    // start values give D, 0, 1, 0 and 1. fillMode has no line, and reading leaves it untouched.
    writeLetter(file, static_cast<char>(options.tarnVersion));
    writeSwitch(file, options.grouping);
    writeSwitch(file, options.preserveThickness);
    writeSwitch(file, options.remarks);
    writeInteger(file, options.textFontCode);
    file.close();
}

bool readTarnToDxfOptions(ShellState& shell, TarnToDxfOptions& options) {
    SourceText text;
    if (!openOptionsFile(shell, text)) {
        return false;
    }
    OptionsReader reader(text);
    // The line is consumed whether or not its value is accepted, so a rejected letter does not
    // shift the reads that follow.
    if (const std::optional<char> letter = reader.letter(); isOneOf(letter, "ABCD")) {
        options.dxfVersion = *letter;
    }
    // The range is tested on the long before it is narrowed to 16 bits, so 65540 is refused
    // instead of turning into 4.
    if (const std::optional<long> value = reader.integer(); isWithin(value, 2, 4)) {
        options.outputDims = static_cast<std::int16_t>(*value);
    }
    if (const std::optional<bool> on = reader.switchValue()) {
        options.usePolylines = *on;
    }
    if (const std::optional<char> letter = reader.letter(); isOneOf(letter, "YN")) {
        options.arcsToPolylines = *letter;
    }
    if (const std::optional<bool> on = reader.switchValue()) {
        options.translateViewText = *on;
    }
    if (const std::optional<bool> on = reader.switchValue()) {
        options.translateViewDrawing = *on;
    }
    // '?' is accepted so that "not asked yet" survives being written and read back, as 0 does for
    // splineSegments below.
    if (const std::optional<char> letter = reader.letter(); isOneOf(letter, "?ABC")) {
        options.textGraphicsBlend = *letter;
    }
    if (const std::optional<long> value = reader.integer(); isWithin(value, 0, 5)) {
        options.splineSegments = static_cast<std::int16_t>(*value);
    }
    text.close();
    return true;
}

bool readDxfImportOptions(ShellState& shell, DxfImportOptions& options) {
    SourceText text;
    if (!openOptionsFile(shell, text)) {
        return false;
    }
    OptionsReader reader(text);
    if (const std::optional<char> letter = reader.letter(); isOneOf(letter, "ABCD")) {
        // Only A to D get this far, and these are exactly the enumerators, so the cast gives a
        // named version.
        options.tarnVersion = static_cast<TarnVersion>(*letter);
    }
    if (const std::optional<bool> on = reader.switchValue()) {
        options.grouping = *on;
    }
    if (const std::optional<bool> on = reader.switchValue()) {
        options.preserveThickness = *on;
    }
    if (const std::optional<bool> on = reader.switchValue()) {
        options.remarks = *on;
    }
    // Accepts -10 to -4, or 1; a value such as 0 or -3 leaves the font as it was. The test of
    // value guards the dereference when the file has ended.
    if (const std::optional<long> value = reader.integer();
        isWithin(value, FIRST_FONT_CODE, LAST_FONT_CODE) || (value && *value == NO_FONT_CHOSEN)) {
        options.textFontCode = static_cast<std::int16_t>(*value);
    }
    text.close();
    return true;
}

void deleteOptionsFile(ShellState& shell) {
    if (shell.optionsInMemory) {
        return;
    }
    const std::string name = optionsFileName(shell);
    // Opening serves as the test that the file exists. The returned stream is a temporary that is
    // destroyed at the end of this condition, before remove is called.
    if (shell.files.openRead(name) == nullptr) {
        return;
    }
    shell.files.remove(name);
}

} // namespace zentrav
