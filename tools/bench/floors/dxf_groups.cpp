// The floor of the DXF-to-TARN translation: the least any reader of a DXF
// file must do. Reads the file in 1 MiB blocks, splits it into lines (CR LF
// or LF), takes them two by two as group code and value, converts every
// code to an integer and every value of a numeric code (10 to 59, 60 to 79,
// 210 to 239) to an integer (60 to 79) or a real. Prints the count of
// groups and a sum of the numbers, so that none of the work can be left
// out.
//
//   floor_dxf_groups FILE

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t READ_BUFFER = 1 << 20;

struct Pass {
    long groups = 0;
    double sum = 0;
    bool codeLine = true;
    int code = 0;
};

bool isNumericCode(int code) {
    return (code >= 10 && code <= 79) || (code >= 210 && code <= 239);
}

void takeLine(std::string_view line, Pass& pass) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    while (!line.empty() && line.front() == ' ') {
        line.remove_prefix(1);
    }
    const char* const end = line.data() + line.size();
    if (pass.codeLine) {
        if (std::from_chars(line.data(), end, pass.code).ec != std::errc{}) {
            pass.code = -1;
        }
    } else {
        ++pass.groups;
        if (pass.code >= 60 && pass.code <= 79) {
            int value = 0;
            std::from_chars(line.data(), end, value);
            pass.sum += value;
        } else if (isNumericCode(pass.code)) {
            double value = 0;
            std::from_chars(line.data(), end, value);
            pass.sum += value;
        }
    }
    pass.codeLine = !pass.codeLine;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floor_dxf_groups FILE\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    Pass pass;
    std::vector<char> buffer(READ_BUFFER);
    std::size_t kept = 0; // bytes of an unfinished line at the buffer's start
    for (;;) {
        if (kept == buffer.size()) {
            buffer.resize(buffer.size() * 2); // a line longer than the buffer
        }
        const std::size_t count = std::fread(buffer.data() + kept, 1, buffer.size() - kept, file);
        const std::size_t end = kept + count;
        std::size_t lineStart = 0;
        for (;;) {
            const void* found = std::memchr(buffer.data() + lineStart, '\n', end - lineStart);
            if (found == nullptr) {
                break;
            }
            const auto lineEnd =
                static_cast<std::size_t>(static_cast<const char*>(found) - buffer.data());
            takeLine(std::string_view(buffer.data() + lineStart, lineEnd - lineStart), pass);
            lineStart = lineEnd + 1;
        }
        kept = end - lineStart;
        std::memmove(buffer.data(), buffer.data() + lineStart, kept);
        if (count == 0) {
            if (kept > 0) {
                takeLine(std::string_view(buffer.data(), kept), pass);
            }
            break;
        }
    }
    std::fclose(file);
    std::printf("%ld groups, sum %.6g\n", pass.groups, pass.sum);
    return 0;
}
