/*
 * Keeps a file system in maps so that tests need no disk. A caller's name is made absolute by
 * resolveName, then upper-cased into the key used to look up files_ and to test the injected
 * failure patterns. Output streams append to the entry by key at each write, so bytes can be seen
 * before close; input streams read from a copy taken at opening. Drives must be mapped before
 * names or failure patterns that use them are given, since both are resolved during the call.
 */
#include "support/memory_files.h"

#include "platform/fatal_io_error.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace zentrav {

namespace {

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& character : result) {
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    }
    return result;
}

// The directory part of a resolved name, ending "/".
std::string directoryOf(const std::string& resolved) {
    return resolved.substr(0, resolved.rfind('/') + 1);
}

std::string lastComponent(const std::string& resolved) {
    return resolved.substr(resolved.rfind('/') + 1);
}

class MemoryInputStream : public InputStream {
public:
    explicit MemoryInputStream(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t count = std::min(size, bytes_.size() - position_);
        std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        return count;
    }
    void rewind() override { position_ = 0; }

private:
    // A copy taken when the stream was opened: writing to, renaming or removing the file
    // afterwards does not change what is read.
    std::string bytes_;
    std::size_t position_ = 0;
};

class MemoryOutputStream : public OutputStream {
public:
    // The write to fail is looked up once, here: a failWrite given after the stream was created
    // does not reach it.
    MemoryOutputStream(MemoryFiles& files, std::string key, std::string name)
        : files_(files), key_(std::move(key)), name_(std::move(name)),
          failingWrite_(files.writeFailureFor(key_)) {}
    void write(const char* data, std::size_t size) override {
        ++writes_;
        // The count is 1 at the first write, so a failingWrite_ of 0 matches none. With 3, the
        // first two writes stay in the file and the third throws before its bytes are added.
        if (writes_ == failingWrite_) {
            throw FatalIoError("write", name_, "injected write failure");
        }
        files_.appendBytes(key_, data, size);
    }
    void close() override {
        // Looked up at the close itself, so a failClose given while the stream is open still takes
        // effect.
        if (files_.closeFails(key_)) {
            throw FatalIoError("close", name_, "injected close failure");
        }
    }

private:
    MemoryFiles& files_;
    std::string key_;
    std::string name_;
    int failingWrite_ = 0; // 0: no write fails
    int writes_ = 0;
};

} // namespace

// On a mismatch the last "*" takes one more character and matching resumes behind it. For "A*C"
// and "ABCC" the star takes nothing, then "B"; the C meets the first C, but a character is left,
// so the star takes "BC" and both texts end together. Earlier stars need no retry, as the last one
// can take up the difference.
bool wildcardMatch(std::string_view pattern, std::string_view name) {
    // Iterative match with one backtracking point for the last "*" seen.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starPattern = std::string_view::npos;
    std::size_t starName = 0;
    const auto same = [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) ==
               std::toupper(static_cast<unsigned char>(b));
    };
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

// Builds the absolute name with its case kept. With B mapped to "/B/", "b:sub\..\x.trn" becomes
// "/B//sub/../x.trn" and then "/B/x.trn": empty and "." components fall away and ".." drops the
// one before it.
std::string MemoryFiles::resolveName(std::string_view name) const {
    std::string base = "/";
    std::string rest(name);
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
        const auto drive = drives_.find(letter);
        if (drive != drives_.end()) {
            base = drive->second;
        }
        rest.erase(0, 2);
    }
    std::replace(rest.begin(), rest.end(), '\\', '/');
    std::vector<std::string> components;
    const std::string full = base + "/" + rest;
    std::size_t start = 0;
    while (start <= full.size()) {
        std::size_t end = full.find('/', start);
        if (end == std::string::npos) {
            end = full.size();
        }
        const std::string component = full.substr(start, end - start);
        if (component == "..") {
            if (!components.empty()) {
                components.pop_back();
            }
        } else if (!component.empty() && component != ".") {
            components.push_back(component);
        }
        start = end + 1;
    }
    std::string resolved;
    for (const std::string& component : components) {
        resolved += "/" + component;
    }
    // A closing "/" marks a directory. "" and "B:" get one as well as "B:SUB\", and create,
    // createTemporary and rename refuse such names by looking at the last character.
    if (resolved.empty() || rest.empty() || rest.back() == '/') {
        resolved += "/";
    }
    return resolved;
}

bool MemoryFiles::matchesAny(const std::vector<std::string>& patterns,
                             const std::string& key) const {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return wildcardMatch(pattern, key); });
}

void MemoryFiles::putFile(std::string_view name, std::string_view bytes) {
    const std::string resolved = resolveName(name);
    File& file = files_[upper(resolved)];
    // An empty name means operator[] has just made the entry; a replaced file keeps its first
    // spelling.
    if (file.name.empty()) {
        file.name = resolved;
    }
    file.bytes = std::string(bytes);
}

std::optional<std::string> MemoryFiles::fileBytes(std::string_view name) const {
    const auto found = files_.find(upper(resolveName(name)));
    if (found == files_.end()) {
        return std::nullopt;
    }
    return found->second.bytes;
}

bool MemoryFiles::exists(std::string_view name) const {
    return files_.count(upper(resolveName(name))) != 0;
}

std::vector<std::string> MemoryFiles::allFiles() const {
    std::vector<std::string> names;
    for (const auto& [key, file] : files_) {
        names.push_back(file.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> MemoryFiles::workDirectories() const {
    std::vector<std::string> names;
    for (const auto& [key, name] : workDirectories_) {
        names.push_back(name);
    }
    return names;
}

void MemoryFiles::mapDrive(char letter, std::string_view directory) {
    // The added slashes let "B", "/B" and "" give "/B/", "/B/" and "/"; the leading one also keeps
    // a "C:" in directory from being taken as a drive.
    std::string resolved = resolveName(std::string("/") + std::string(directory) + "/");
    drives_[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = resolved;
}

// The same patterns stop create and createTemporary. A drive letter in the pattern is replaced
// now, so a later mapDrive does not change what it matches.
void MemoryFiles::failCreate(std::string_view pattern) {
    failCreate_.push_back(upper(resolveName(pattern)));
}

void MemoryFiles::failOpenRead(std::string_view pattern) {
    failOpenRead_.push_back(upper(resolveName(pattern)));
}

void MemoryFiles::failRemove(std::string_view pattern) {
    failRemove_.push_back(upper(resolveName(pattern)));
}

void MemoryFiles::failRename(std::string_view pattern) {
    failRename_.push_back(upper(resolveName(pattern)));
}

void MemoryFiles::failWrite(std::string_view pattern, int writeNumber) {
    failWrite_.emplace_back(upper(resolveName(pattern)), writeNumber);
}

void MemoryFiles::failClose(std::string_view pattern) {
    failClose_.push_back(upper(resolveName(pattern)));
}

void MemoryFiles::appendBytes(const std::string& key, const char* data, std::size_t size) {
    // A file removed while its stream is open comes back, as on a host where
    // the stream still refers to it; tests should not rely on either.
    files_[key].bytes.append(data, size);
}

// The first matching pattern in the order given decides, so a second failWrite with the same
// pattern has no effect.
int MemoryFiles::writeFailureFor(const std::string& key) const {
    for (const auto& [pattern, writeNumber] : failWrite_) {
        if (wildcardMatch(pattern, key)) {
            return writeNumber;
        }
    }
    return 0;
}

bool MemoryFiles::closeFails(const std::string& key) const {
    return matchesAny(failClose_, key);
}

std::string MemoryFiles::resolve(std::string_view name) {
    return resolveName(name);
}

std::unique_ptr<InputStream> MemoryFiles::openRead(std::string_view name) {
    const std::string key = upper(resolveName(name));
    const auto found = files_.find(key);
    if (found == files_.end() || matchesAny(failOpenRead_, key)) {
        return nullptr;
    }
    return std::make_unique<MemoryInputStream>(found->second.bytes);
}

std::unique_ptr<OutputStream> MemoryFiles::create(std::string_view name) {
    const std::string resolved = resolveName(name);
    const std::string key = upper(resolved);
    // Work directories are kept with a closing "/", hence the one added to the key. Refusal comes
    // before the entry is touched, so an existing file keeps its bytes and createCount_ stays as
    // it was.
    if (resolved.back() == '/' || matchesAny(failCreate_, key) ||
        workDirectories_.count(key + "/") != 0) {
        return nullptr;
    }
    ++createCount_;
    File& file = files_[key];
    if (file.name.empty()) {
        file.name = resolved;
    }
    file.bytes.clear();
    return std::make_unique<MemoryOutputStream>(*this, key, std::string(name));
}

std::unique_ptr<InputStream> MemoryFiles::openOrdinaryFile(std::string_view name) {
    // Every file in memory is an ordinary file.
    return openRead(name);
}

// For "/B/PART.TRN" and suffix ".TMP" the first file made is "/B/.zentrav-T000001.TMP".
// temporaryName is set on success alone; a refusal leaves it as it was.
std::unique_ptr<OutputStream> MemoryFiles::createTemporary(std::string_view nearName,
                                                           std::string_view suffix,
                                                           std::string& temporaryName) {
    const std::string nearResolved = resolveName(nearName);
    if (nearResolved.back() == '/' || matchesAny(failCreate_, upper(nearResolved))) {
        return nullptr;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%06d", ++temporaryNumber_);
    const std::string resolved =
        directoryOf(nearResolved) + ".zentrav-T" + number + std::string(suffix);
    const std::string key = upper(resolved);
    if (matchesAny(failCreate_, key)) {
        return nullptr;
    }
    ++createCount_;
    files_[key] = File{resolved, {}};
    temporaryName = resolved;
    return std::make_unique<MemoryOutputStream>(*this, key, resolved);
}

bool MemoryFiles::remove(std::string_view name) {
    const std::string key = upper(resolveName(name));
    const auto found = files_.find(key);
    if (found == files_.end() || matchesAny(failRemove_, key)) {
        return false;
    }
    files_.erase(found);
    ++removeCount_;
    return true;
}

// failRename patterns are tested against the new name. An existing file under that name is
// replaced.
bool MemoryFiles::rename(std::string_view from, std::string_view to) {
    const std::string fromKey = upper(resolveName(from));
    const std::string toResolved = resolveName(to);
    const auto found = files_.find(fromKey);
    if (found == files_.end() || toResolved.back() == '/' ||
        matchesAny(failRename_, upper(toResolved))) {
        return false;
    }
    // The bytes are taken out before erase destroys the entry, and the new entry is made after it:
    // when the names differ in case alone both have one key, and erasing last would delete the
    // renamed file.
    File moved{toResolved, std::move(found->second.bytes)};
    files_.erase(found);
    files_[upper(toResolved)] = std::move(moved);
    return true;
}

std::vector<std::string> MemoryFiles::findFiles(std::string_view pattern) {
    const std::string resolved = resolveName(pattern);
    const std::string directory = upper(directoryOf(resolved));
    const std::string namePattern = lastComponent(resolved);
    std::vector<std::string> names;
    if (namePattern.empty()) {
        return names;
    }
    // Keys are sorted, so those starting with the directory stand in one run beginning at
    // lower_bound.
    for (auto found = files_.lower_bound(directory);
         found != files_.end() && found->first.compare(0, directory.size(), directory) == 0;
         ++found) {
        const std::string rest = found->first.substr(directory.size());
        // As on the host, a hidden name is found only by a pattern that is
        // hidden too.
        const bool hidden = !rest.empty() && rest[0] == '.' && namePattern[0] != '.';
        if (rest.find('/') == std::string::npos && !hidden && wildcardMatch(namePattern, rest)) {
            names.push_back(lastComponent(found->second.name));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Near "/B/PART.TRN" the first is "/B/.zentrav-000001/". It is recorded in workDirectories_ alone;
// files put in it are ordinary entries that share its prefix.
std::string MemoryFiles::makeWorkDirectory(std::string_view nearName) {
    if (workDirectoriesFail_) {
        return "";
    }
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%06d", ++workDirectoryNumber_);
    const std::string directory = directoryOf(resolveName(nearName)) + ".zentrav-" + suffix + "/";
    workDirectories_[upper(directory)] = directory;
    return directory;
}

void MemoryFiles::removeWorkDirectory(const std::string& hostPath) {
    std::string key = upper(resolveName(hostPath));
    // Without the closing "/", the prefix test below would also take in a sibling whose name
    // merely starts the same, and the erase from workDirectories_ would find no key.
    if (key.back() != '/') {
        key += "/";
    }
    for (auto found = files_.lower_bound(key);
         found != files_.end() && found->first.compare(0, key.size(), key) == 0;) {
        // erase returns the entry after the erased one, so the loop has no step of its own.
        found = files_.erase(found);
    }
    workDirectories_.erase(key);
}

} // namespace zentrav
