#include "app/target_summary.h"

#include "app/crypto_library.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace zentrav {

namespace {

constexpr std::size_t READ_SIZE = 1 << 16;

bool isLetter(char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

bool isWordCharacter(char character) {
    return isLetter(character) || (character >= '0' && character <= '9') || character == '_';
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Takes a target's text line by line (CR LF or LF ends a line) and counts
// its kinds.
//
// DXF: the text is pairs of lines, a group code and its value. A 0-group
// names what follows: "SECTION" (its 2-group names the section), "ENDSEC",
// or, inside the ENTITIES section, an entity (LINE, POLYLINE, VERTEX,
// SEQEND, ...), which is counted under its name.
//
// TARN: a statement begins on a line whose first character is a letter and
// is counted under its keyword, the leading run of letters, digits and "_"
// ("SET" takes the word after it too: "SET LEVEL"). Other lines continue a
// statement: the numbers of an ARRAY, its closing "}", and the rest of a
// text, which runs from one "`" to the next across the line end. A REM line
// is a remark to its end.
class KindCounter {
public:
    explicit KindCounter(TargetFormat format) : format_(format) {}

    void take(std::string_view bytes) {
        while (!bytes.empty()) {
            const std::size_t end = bytes.find('\n');
            if (end == std::string_view::npos) {
                partial_.append(bytes);
                return;
            }
            partial_.append(bytes.substr(0, end));
            endLine();
            bytes.remove_prefix(end + 1);
        }
    }
    // The last line, when the text does not end with a line end.
    void finish() {
        if (!partial_.empty()) {
            endLine();
        }
    }
    std::map<std::string, std::int64_t>& kinds() { return kinds_; }

private:
    void endLine() {
        std::string_view line = partial_;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (format_ == TargetFormat::Dxf) {
            dxfLine(line);
        } else {
            tarnLine(line);
        }
        partial_.clear();
    }

    void dxfLine(std::string_view line) {
        if (codeLine_) {
            code_ = std::string(trimmed(line));
        } else if (code_ == "0") {
            const std::string_view name = trimmed(line);
            if (name == "SECTION") {
                section_.clear();
                sectionNameNext_ = true;
            } else if (name == "ENDSEC") {
                section_.clear();
            } else if (section_ == "ENTITIES") {
                ++kinds_[std::string(name)];
            }
        } else if (code_ == "2" && sectionNameNext_) {
            section_ = std::string(trimmed(line));
            sectionNameNext_ = false;
        }
        codeLine_ = !codeLine_;
    }

    void tarnLine(std::string_view line) {
        if (!inText_ && !line.empty() && isLetter(line[0])) {
            std::size_t end = 0;
            while (end < line.size() && isWordCharacter(line[end])) {
                ++end;
            }
            std::string keyword(line.substr(0, end));
            for (char& character : keyword) {
                if (character >= 'a' && character <= 'z') {
                    character = static_cast<char>(character - 'a' + 'A');
                }
            }
            if (keyword == "REM") {
                ++kinds_[keyword];
                return;
            }
            if (keyword == "SET") {
                std::size_t start = end;
                while (start < line.size() && line[start] == ' ') {
                    ++start;
                }
                std::size_t stop = start;
                while (stop < line.size() && isWordCharacter(line[stop])) {
                    ++stop;
                }
                if (stop > start) {
                    keyword += ' ';
                    keyword += line.substr(start, stop - start);
                }
            }
            ++kinds_[keyword];
        }
        for (const char character : line) {
            if (character == '`') {
                inText_ = !inText_;
            }
        }
    }

    TargetFormat format_;
    std::string partial_{};
    std::map<std::string, std::int64_t> kinds_{};
    // DXF
    bool codeLine_ = true;         // the next line is a group code
    std::string code_{};           // the group code of the value line that follows
    std::string section_{};        // the section being read ("" outside one)
    bool sectionNameNext_ = false; // a SECTION was met; its 2-group names it
    // TARN
    bool inText_ = false; // inside a "`" text that a line end has not closed
};

struct DigestDeleter {
    const CryptoLibrary* crypto;
    void operator()(EVP_MD_CTX* context) const { crypto->EVP_MD_CTX_free(context); }
};

std::string hexOf(const unsigned char* bytes, unsigned int size) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        text += DIGITS[bytes[i] >> 4];
        text += DIGITS[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace

TargetSummary summarizeTarget(const std::string& hostPath, TargetFormat format) {
    TargetSummary summary;
    const int descriptor = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return summary;
    }
    const CryptoLibrary* const crypto = cryptoLibrary();
    if (crypto == nullptr) {
        ::close(descriptor);
        return summary;
    }
    const std::unique_ptr<EVP_MD_CTX, DigestDeleter> digest(crypto->EVP_MD_CTX_new(),
                                                            DigestDeleter{crypto});
    if (digest == nullptr ||
        crypto->EVP_DigestInit_ex(digest.get(), crypto->EVP_sha256(), nullptr) != 1) {
        ::close(descriptor);
        return summary;
    }
    KindCounter counter(format);
    std::vector<char> buffer(READ_SIZE);
    bool failed = false;
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            failed = count < 0;
            break;
        }
        const auto size = static_cast<std::size_t>(count);
        crypto->EVP_DigestUpdate(digest.get(), buffer.data(), size);
        counter.take({buffer.data(), size});
        summary.bytes += count;
    }
    ::close(descriptor);
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int valueSize = 0;
    if (failed || crypto->EVP_DigestFinal_ex(digest.get(), value, &valueSize) != 1) {
        return TargetSummary{};
    }
    counter.finish();
    summary.read = true;
    summary.sha256 = hexOf(value, valueSize);
    summary.kinds = std::move(counter.kinds());
    return summary;
}

std::map<std::string, std::int64_t> countTargetKinds(std::string_view text, TargetFormat format) {
    KindCounter counter(format);
    counter.take(text);
    counter.finish();
    return std::move(counter.kinds());
}

} // namespace zentrav
