// The floor of the TARN-to-DXF translation: the least any reader of a TARN
// drawing must do. Reads the file in 1 MiB blocks, splits it into lines (CR
// LF, LF or CR), takes each line's first word as its keyword and the rest
// as fields separated by commas and blanks, and converts every field that
// is a number; nothing else. Prints the counts and a sum of what it read,
// so that none of the work can be left out.
//
//   floor_tarn_tokeniser FILE

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t READ_BUFFER = 1 << 20;

struct Totals {
    long statements = 0;
    long numbers = 0;
    double sum = 0;
    unsigned long keywordSum = 0;
};

bool isSeparator(char character) {
    return character == ',' || character == ' ' || character == '\t';
}

void takeLine(std::string_view line, Totals& totals) {
    std::size_t i = 0;
    while (i < line.size() && static_cast<unsigned char>(line[i]) <= 32) {
        ++i;
    }
    if (i == line.size()) {
        return;
    }
    ++totals.statements;
    for (; i < line.size() && static_cast<unsigned char>(line[i]) > 32; ++i) {
        totals.keywordSum += static_cast<unsigned char>(line[i]);
    }
    while (i < line.size()) {
        while (i < line.size() && isSeparator(line[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !isSeparator(line[i])) {
            ++i;
        }
        double value = 0;
        const std::from_chars_result result =
            std::from_chars(line.data() + start, line.data() + i, value);
        if (result.ec == std::errc{} && i > start) {
            ++totals.numbers;
            totals.sum += value;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floor_tarn_tokeniser FILE\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    Totals totals;
    std::vector<char> buffer(READ_BUFFER);
    std::size_t kept = 0; // bytes of an unfinished line at the buffer's start
    for (;;) {
        if (kept == buffer.size()) {
            buffer.resize(buffer.size() * 2); // a line longer than the buffer
        }
        const std::size_t count = std::fread(buffer.data() + kept, 1, buffer.size() - kept, file);
        const std::size_t end = kept + count;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < end; ++i) {
            if (buffer[i] == '\n' || buffer[i] == '\r') {
                takeLine(std::string_view(buffer.data() + lineStart, i - lineStart), totals);
                lineStart = i + 1;
            }
        }
        kept = end - lineStart;
        std::memmove(buffer.data(), buffer.data() + lineStart, kept);
        if (count == 0) {
            takeLine(std::string_view(buffer.data(), kept), totals);
            break;
        }
    }
    std::fclose(file);
    std::printf("%ld statements, %ld numbers, sum %.6g, keyword sum %lu\n", totals.statements,
                totals.numbers, totals.sum, totals.keywordSum);
    return 0;
}
