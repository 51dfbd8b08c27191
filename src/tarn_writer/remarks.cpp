#include "tarn_writer/remarks.h"

#include "common/number_format.h"
#include "tarn_writer/translation.h"

#include <cstddef>

namespace zentrav {

namespace {

constexpr std::size_t MAX_STEM = 8;          // a block file stem of more fits DOS no more
constexpr std::size_t STEM_PARTS = 5;        // the folded parts of a long name before its remainder
constexpr long long LETTER_BASE = 64;        // a folded value 1-26 is the letter of code value + 64
constexpr long long EMPTY_PART = 1;          // a part folding to 0 gives "A"
constexpr long long EMPTY_REST = 31;         // a remainder folding to 0 gives "_"
constexpr std::size_t LONGEST_LETTERED = 34; // lengths 9 to 34 end in the letters A to Z
constexpr long long LENGTH_BASE = 56;        // length 9 + 56 is "A"

// The sum of the base-26 digits of t, taken until it is at most 26.
long long fold(long long t) {
    while (t > 26) {
        t = t / 676 + (t % 676) / 26 + (t % 676) % 26;
    }
    return t;
}

// The character's code after upper-casing.
long long characterValue(char character) {
    if (character >= 'a' && character <= 'z') {
        character = static_cast<char>(character - 'a' + 'A');
    }
    return static_cast<unsigned char>(character);
}

// The weighted sum of the characters first to last (counted from 0), the
// first weighing 1.
long long weightedSum(const std::string& name, std::size_t first, std::size_t last) {
    long long sum = 0;
    for (std::size_t index = first; index < last; ++index) {
        sum += characterValue(name[index]) * static_cast<long long>(index - first + 1);
    }
    return sum;
}

} // namespace

void writeRemark(DxfToTarnTranslation& translation,
                 int kind,
                 int number,
                 std::string_view /*name*/) {
    if (!translation.options.remarks) {
        return;
    }
    std::string line;
    switch (kind) {
    case REMARK_DIMENSION_GROUP:
        line = "REM    GROUP \"DIM#_";
        appendInteger(line, number);
        line += "\", ";
        appendInteger(line, number);
        line += ", 255";
        break;
    case REMARK_BEGIN_BLOCK:
        line = "REM    Begin Block ";
        appendInteger(line, number);
        line += " of Insert.";
        break;
    case REMARK_END_BLOCK:
        line = "REM    End   Block ";
        appendInteger(line, number);
        break;
    case REMARK_BEGIN_BLOCK_POLYLINE:
        line = "REM    Begin Polyline in block";
        break;
    case REMARK_END_BLOCK_POLYLINE:
        line = "REM    End   Polyline in block";
        break;
    case REMARK_BEGIN_MESH:
        line = "REM    Begin 3D Mesh definition";
        break;
    case REMARK_BEGIN_3D_POLYLINE:
        line = "REM    Begin 3D Polyline definition";
        break;
    case REMARK_BEGIN_2D_POLYLINE:
        line = "REM    Begin 2D Polyline definition";
        break;
    case REMARK_END_POLYLINE:
        line = "REM    End   Polyline definition";
        break;
    default:
        return;
    }
    TextWriter& target = translation.shell.targetText;
    target.write(line);
    target.endLine();
}

std::string blockFileStem(std::string_view blockName) {
    std::string name;
    name.reserve(blockName.size());
    for (const char character : blockName) {
        if (character == ' ') {
            continue;
        }
        // Anonymous blocks start with "*". Letters are upper-cased as a DOS
        // file name is: an INSERT names its block as written ("Mesh"), the
        // BLOCK header upper-cased ("MESH"), and both must reach one file.
        name += character == '*' ? 'Z' : static_cast<char>(characterValue(character));
    }
    const std::size_t length = name.size();
    if (length <= MAX_STEM) {
        return name + ".BLK";
    }
    std::string stem = "Q";
    const std::size_t partLength = length / STEM_PARTS;
    for (std::size_t part = 0; part < STEM_PARTS; ++part) {
        long long t = fold(weightedSum(name, part * partLength, (part + 1) * partLength));
        if (t == 0) {
            t = EMPTY_PART;
        }
        stem += static_cast<char>(t + LETTER_BASE);
    }
    long long rest = fold(weightedSum(name, STEM_PARTS * partLength, length));
    if (rest == 0) {
        rest = EMPTY_REST;
    }
    stem += static_cast<char>(rest + LETTER_BASE);
    stem += length <= LONGEST_LETTERED
                ? static_cast<char>(static_cast<long long>(length) + LENGTH_BASE)
                : '9';
    return stem + ".BLK";
}

std::string blockFileName(DxfToTarnTranslation& translation, std::string_view blockName) {
    if (!translation.workDirectory.isOpen()) {
        ShellState& shell = translation.shell;
        translation.workDirectory.create(shell.files, workDirectoryNearName(shell));
    }
    return translation.workDirectory.fileName(blockFileStem(blockName));
}

} // namespace zentrav
