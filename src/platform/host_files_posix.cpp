// The host's file system behind the program's DOS names: drive letters,
// either separator, case-insensitive lookup of every path component, the
// directory search by wildcard, and file streams over POSIX descriptors
// with large buffered reads and writes.

#include "platform/fatal_io_error.h"
#include "platform/host_files.h"
#include "platform/signals.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zentrav {

namespace {

constexpr std::size_t STREAM_BUFFER_SIZE = 1 << 16;
constexpr std::size_t DIRECT_WRITE_SIZE = STREAM_BUFFER_SIZE / 4;
constexpr std::size_t MAX_FOUND_NAME = 79; // longest name a program text can hold
constexpr std::string_view WORK_DIRECTORY_PREFIX = ".zentrav-";

std::string reasonOf(int error) {
    return std::strerror(error);
}

bool isSeparator(char character) {
    return character == '/' || character == '\\';
}

char upperAscii(char character) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return upperAscii(x) == upperAscii(y);
           });
}

// "*" matches any run of characters, "?" exactly one; letters compare
// without regard to case. Iterative, with one backtracking point for the
// last "*" seen, so a long name never costs more than pattern x name steps.
bool wildcardMatches(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starPattern = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || upperAscii(pattern[p]) == upperAscii(name[n]))) {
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

// A host directory as a path prefix: "" is the current directory, anything
// else ends in "/".
std::string directoryPrefix(std::string directory) {
    if (!directory.empty() && directory.back() != '/') {
        directory += '/';
    }
    return directory;
}

std::string openableDirectory(const std::string& prefix) {
    return prefix.empty() ? "." : prefix;
}

// The entry names of a host directory; empty when it cannot be read.
std::vector<std::string> directoryEntries(const std::string& prefix) {
    std::vector<std::string> names;
    DIR* directory = ::opendir(openableDirectory(prefix).c_str());
    if (directory == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    ::closedir(directory);
    return names;
}

bool isDirectory(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// Reads up to size bytes, retrying after a signal that interrupted the call
// (unless it was one that ends the program). Throws FatalIoError on failure.
// With offset, reads from there (pread) and leaves the descriptor's own
// position alone.
std::size_t readSome(int descriptor,
                     char* buffer,
                     std::size_t size,
                     const std::string& name,
                     const off_t* offset = nullptr) {
    for (;;) {
        const ssize_t count = offset != nullptr ? ::pread(descriptor, buffer, size, *offset)
                                                : ::read(descriptor, buffer, size);
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            throw FatalIoError("read", name, reasonOf(errno));
        }
        throwIfInterrupted();
    }
}

// With offset, writes from there (pwrite) and leaves the descriptor's own
// position alone.
void writeAll(int descriptor,
              const char* data,
              std::size_t size,
              const std::string& name,
              const off_t* offset = nullptr) {
    off_t at = offset != nullptr ? *offset : 0;
    while (size > 0) {
        const ssize_t count =
            offset != nullptr ? ::pwrite(descriptor, data, size, at) : ::write(descriptor, data, size);
        if (count < 0) {
            if (errno != EINTR) {
                throw FatalIoError("write", name, reasonOf(errno));
            }
            throwIfInterrupted();
            continue;
        }
        data += count;
        size -= static_cast<std::size_t>(count);
        at += count;
    }
}

// Work files written and closed whose descriptors stay open (for reading
// and writing) a while: the first statement that uses an array reads the
// file right after its ARRAY statement wrote it, and reading it through the
// descriptor that wrote it spares the host a second open and a close per
// array. A file written whole in one piece (an array, a small block) keeps
// its bytes here too, and is read back from them while no one writes it
// again, without a read of the host. A reader gives the descriptor back
// when it is done.
//
// Such a file's bytes go to the host only when the host is to see them: a
// reader that reads the host's file, a rename, or the file leaving the few
// kept here. Until then the host's file is there under its name and may
// hold older bytes. An array is mostly read back and deleted before any of
// that happens: it costs the host no write at all.
//
// A kept work file that the translation deletes stays on the host a while
// under its name, but for the program it is gone: it cannot be opened,
// found, renamed or deleted again. When a file of that name is created
// again, as the next ARRAY of the same name does, the same file is written
// over from its first byte and cut to what was written. A drawing of many
// small arrays so costs the host no new file and no deletion per array:
// making and deleting a file each costs several times writing and reading
// a small one, and far more when many translations run side by side. A
// few are kept, the oldest closed first (and deleted then when it was
// deleted for the program); the work directory's removal takes the rest.
class ParkedDescriptors {
public:
    ParkedDescriptors() = default;
    ~ParkedDescriptors() {
        for (const Parked& parked : parked_) {
            ::close(parked.kept.descriptor);
        }
    }
    ParkedDescriptors(const ParkedDescriptors&) = delete;
    ParkedDescriptors& operator=(const ParkedDescriptors&) = delete;

    // The bytes of a file written whole.
    using Contents = std::shared_ptr<const std::vector<char>>;

    // What is kept of a closed work file: its descriptor, its length and,
    // for a file written whole, its bytes. While pending, the bytes are
    // not yet with the host; hostSize is always the host's file's length.
    struct Kept {
        int descriptor = -1;
        off_t size = 0;
        Contents contents{};
        bool pending = false;
        off_t hostSize = 0;
    };

    // Keeps a closed work file. The oldest kept one leaves when there are
    // enough, its bytes going to the host first. A failed write of them
    // throws FatalIoError, and the file it stood for stays kept (kept is
    // closed); a reader giving its loan back must not throw, and then the
    // oldest stays until the host next needs it, when the error shows.
    void park(std::string path, Kept kept, bool mayThrow = true) {
        forget(path);
        if (parked_.size() >= MAX_PARKED) {
            Parked& oldest = parked_.front();
            bool written = true;
            try {
                if (!oldest.removed) {
                    writeOut(oldest.path, oldest.kept);
                }
            } catch (...) {
                if (mayThrow) {
                    ::close(kept.descriptor);
                    throw;
                }
                written = false;
            }
            if (written) {
                close(oldest);
                parked_.erase(parked_.begin());
            }
        }
        parked_.push_back({std::move(path), std::move(kept), false});
    }

    // A reader's loan of the descriptor of the work file at path (-1 when
    // none is kept, or the file is deleted), with the file's bytes when
    // they are known.
    struct Loan {
        int descriptor = -1;
        std::uint64_t token = 0;
        Contents contents{};
    };
    Loan lend(std::string_view path) {
        const auto found = find(path);
        if (found == parked_.end() || found->removed) {
            return {};
        }
        Loan loan{found->kept.descriptor, ++lastToken_, found->kept.contents};
        lent_.add(std::move(found->path), {loan.token, std::move(found->kept)});
        parked_.erase(found);
        return loan;
    }

    // True while the reader with this loan has the file as it was lent:
    // not created again, renamed or deleted since.
    bool isLent(std::string_view path, const Loan& loan) const {
        const auto lent = lent_.find(path);
        return (lent != lent_.end() && lent->second.token == loan.token) ||
               readToTheEnd_.contains(loan.token);
    }

    // The reader is done: its descriptor is kept again, unless the file
    // was created again, renamed or deleted meanwhile.
    void giveBack(std::string_view path, const Loan& loan) {
        if (readToTheEnd_.erase(loan.token) != 0) {
            ::close(loan.descriptor);
            return;
        }
        const auto lent = lent_.find(path);
        if (lent == lent_.end() || lent->second.token != loan.token) {
            ::close(loan.descriptor);
            return;
        }
        Kept kept = std::move(lent->second.kept);
        std::string lentPath = std::move(lent->first);
        lent_.erase(lent);
        park(std::move(lentPath), std::move(kept), false);
    }

    // The host's file at path gets the bytes the program last wrote to
    // it, when they are still only here: before the host's file is read
    // or renamed.
    void settle(std::string_view path) {
        if (const auto found = find(path); found != parked_.end() && !found->removed) {
            writeOut(found->path, found->kept);
        }
        if (const auto lent = lent_.find(path); lent != lent_.end()) {
            writeOut(lent->first, lent->second.kept);
        }
    }

    // The translation deletes the file at path: true when it is a kept
    // file, now gone for the program (the caller deletes it from the host
    // otherwise).
    bool keepDeleted(std::string_view path) {
        // A reader that has the file reads it to its end: from the bytes
        // it was lent with, when it has them, since the host's file may
        // never get them now.
        if (const auto lent = lent_.find(path); lent != lent_.end()) {
            if (lent->second.kept.contents != nullptr) {
                readToTheEnd_.insert(lent->second.token);
            }
            lent_.erase(lent);
        }
        const auto found = find(path);
        if (found == parked_.end() || found->removed) {
            return false;
        }
        found->removed = true;
        return true;
    }

    // True when the file at path was deleted for the program but is kept.
    bool isDeleted(std::string_view path) const {
        const auto found = std::find_if(parked_.begin(), parked_.end(),
                                        [&path](const Parked& parked) { return parked.path == path; });
        return found != parked_.end() && found->removed;
    }

    // The file at path is created again: the kept descriptor, now the
    // caller's (who writes by offset from the first byte), and the host
    // file's length; descriptor -1 when none is kept.
    struct Reused {
        int descriptor = -1;
        off_t size = 0;
    };
    Reused reuse(std::string_view path) {
        dropLoan(path);
        const auto found = find(path);
        if (found == parked_.end()) {
            return {};
        }
        const Reused reused{found->kept.descriptor, found->kept.hostSize};
        parked_.erase(found);
        return reused;
    }

    // The file at path is replaced or renamed by the host: nothing of it
    // is kept. A kept deleted file is deleted from the host first.
    void forget(std::string_view path) {
        dropLoan(path);
        if (const auto found = find(path); found != parked_.end()) {
            close(*found);
            parked_.erase(found);
        }
    }

    // Closes the descriptors of the files in directory (a path ending "/"),
    // which is being removed with everything in it.
    void forgetUnder(const std::string& directory) {
        const auto inside = [&directory](const std::string& path) {
            return path.compare(0, directory.size(), directory) == 0;
        };
        std::erase_if(parked_, [&inside](const Parked& parked) {
            if (!inside(parked.path)) {
                return false;
            }
            ::close(parked.kept.descriptor);
            return true;
        });
        lent_.eraseIf([&inside](const auto& lent) { return inside(lent.first); });
    }

private:
    // Arrays are used soon after they are written; block files stay open
    // with their readers anyway.
    static constexpr std::size_t MAX_PARKED = 8;
    struct Parked {
        std::string path; // the host path the file was created under
        Kept kept;
        bool removed; // deleted for the program, still on the host
    };
    struct Lent {
        std::uint64_t token;
        Kept kept;
    };

    std::vector<Parked>::iterator find(std::string_view path) {
        return std::find_if(parked_.begin(), parked_.end(),
                            [&path](const Parked& parked) { return parked.path == path; });
    }
    static void close(const Parked& parked) {
        if (parked.removed) {
            ::unlink(parked.path.c_str());
        }
        ::close(parked.kept.descriptor);
    }

    // A loan ends early (the file is created again or renamed): its reader
    // goes on from the host's file, which gets the bytes the reader was
    // reading first.
    void dropLoan(std::string_view path) {
        if (const auto lent = lent_.find(path); lent != lent_.end()) {
            writeOut(lent->first, lent->second.kept);
            lent_.erase(lent);
        }
    }

    // Pending bytes to the host, by offset from the first byte, the rest of
    // an older and longer file cut off.
    static void writeOut(const std::string& path, Kept& kept) {
        if (!kept.pending) {
            return;
        }
        // Pending until every byte is with the host: a failed write is
        // tried again whole when the host next needs the file.
        writeAll(kept.descriptor, kept.contents->data(), kept.contents->size(), path, &ZERO_OFFSET);
        if (kept.hostSize > kept.size && ::ftruncate(kept.descriptor, kept.size) != 0) {
            throw FatalIoError("write", path, reasonOf(errno));
        }
        kept.hostSize = kept.size;
        kept.pending = false;
    }
    static constexpr off_t ZERO_OFFSET = 0;

    std::vector<Parked> parked_;
    // The files lent to readers, by path: a few at a time (an array, the
    // block files of nested inserts), looked up on every read.
    class LentFiles {
    public:
        using Entries = std::vector<std::pair<std::string, Lent>>;
        Entries::iterator find(std::string_view path) {
            return std::find_if(entries_.begin(), entries_.end(),
                                [&path](const auto& entry) { return entry.first == path; });
        }
        Entries::const_iterator find(std::string_view path) const {
            return std::find_if(entries_.begin(), entries_.end(),
                                [&path](const auto& entry) { return entry.first == path; });
        }
        Entries::iterator end() { return entries_.end(); }
        Entries::const_iterator end() const { return entries_.end(); }
        void erase(Entries::iterator entry) { entries_.erase(entry); }
        void erase(std::string_view path) {
            if (const auto entry = find(path); entry != end()) {
                erase(entry);
            }
        }
        // A new loan of path, in place of any earlier one.
        void add(std::string path, Lent lent) {
            erase(path);
            entries_.emplace_back(std::move(path), std::move(lent));
        }
        template <typename Predicate> void eraseIf(Predicate predicate) {
            std::erase_if(entries_, predicate);
        }

    private:
        Entries entries_;
    };
    LentFiles lent_;
    // Loans of files deleted while lent, read on from their bytes.
    std::set<std::uint64_t> readToTheEnd_;
    std::uint64_t lastToken_ = 0;
};

class DescriptorInputStream : public InputStream {
public:
    DescriptorInputStream(int descriptor, std::string name)
        : descriptor_(descriptor), name_(std::move(name)) {}
    // A work file's descriptor lent by parking, whatever its position: read
    // from the first byte by offset (from the file's kept bytes while the
    // loan stands), and given back when the stream is done. A work file's
    // name is its host path.
    DescriptorInputStream(std::shared_ptr<ParkedDescriptors> parking,
                          ParkedDescriptors::Loan loan,
                          std::string path)
        : descriptor_(loan.descriptor), name_(std::move(path)), positional_(true),
          parking_(std::move(parking)), loan_(std::move(loan)), lent_(true) {}
    // A work file opened afresh: the host's file gets what the program
    // wrote to it before each read.
    DescriptorInputStream(int descriptor,
                          std::shared_ptr<ParkedDescriptors> parking,
                          std::string path)
        : descriptor_(descriptor), name_(std::move(path)), parking_(std::move(parking)) {}
    ~DescriptorInputStream() override {
        if (lent_) {
            parking_->giveBack(name_, loan_);
        } else {
            ::close(descriptor_);
        }
    }
    DescriptorInputStream(const DescriptorInputStream&) = delete;
    DescriptorInputStream& operator=(const DescriptorInputStream&) = delete;

    std::size_t read(char* buffer, std::size_t size) override {
        if (loan_.contents != nullptr) {
            if (parking_->isLent(name_, loan_)) {
                const std::vector<char>& bytes = *loan_.contents;
                const auto at = static_cast<std::size_t>(fileOffset_);
                const std::size_t count = at < bytes.size() ? std::min(size, bytes.size() - at) : 0;
                if (count > 0) {
                    std::memcpy(buffer, bytes.data() + at, count);
                }
                fileOffset_ += static_cast<off_t>(count);
                return count;
            }
            // Written again meanwhile: what the host holds now, from here on.
            loan_.contents.reset();
        }
        if (position_ == buffer_.size()) {
            if (parking_ != nullptr) {
                parking_->settle(name_);
            }
            if (size >= STREAM_BUFFER_SIZE) {
                // A large request goes straight to the caller's buffer.
                return advance(readSome(descriptor_, buffer, size, name_, offset()));
            }
            buffer_.resize(STREAM_BUFFER_SIZE);
            buffer_.resize(
                advance(readSome(descriptor_, buffer_.data(), STREAM_BUFFER_SIZE, name_, offset())));
            position_ = 0;
        }
        const std::size_t count = std::min(size, buffer_.size() - position_);
        std::memcpy(buffer, buffer_.data() + position_, count);
        position_ += count;
        return count;
    }

    void rewind() override {
        if (positional_) {
            fileOffset_ = 0;
        } else if (::lseek(descriptor_, 0, SEEK_SET) < 0) {
            throw FatalIoError("rewind", name_, reasonOf(errno));
        }
        buffer_.clear();
        position_ = 0;
    }

private:
    const off_t* offset() const { return positional_ ? &fileOffset_ : nullptr; }
    std::size_t advance(std::size_t count) {
        fileOffset_ += static_cast<off_t>(count);
        return count;
    }

    int descriptor_;
    std::string name_;
    bool positional_ = false; // read by fileOffset_, not the descriptor's position
    off_t fileOffset_ = 0;
    std::vector<char> buffer_; // bytes read ahead of the caller
    std::size_t position_ = 0; // next byte of buffer_ to hand out
    std::shared_ptr<ParkedDescriptors> parking_; // set for a work file
    ParkedDescriptors::Loan loan_{};
    bool lent_ = false; // the descriptor is parking's, given back at the end
};

// Small writes (a 6-byte record, a line) collect in a buffer that goes to the
// host in large blocks. A stream destroyed without close() still delivers
// what it was given, as far as the host takes it: a file that is then
// deleted as incomplete loses nothing that matters, and one that a caller
// forgot to close is not cut short.
class DescriptorOutputStream : public OutputStream {
public:
    DescriptorOutputStream(int descriptor, std::string name)
        : descriptor_(descriptor), name_(std::move(name)) {
        buffer_.reserve(STREAM_BUFFER_SIZE);
    }
    // A work file's stream: a successful close() leaves its descriptor
    // (open for reading too) with parking, under the file's host path. A
    // file written over (oldSize its length before) is cut to what this
    // stream wrote.
    DescriptorOutputStream(int descriptor,
                           std::string name,
                           std::shared_ptr<ParkedDescriptors> parking,
                           std::string path,
                           off_t oldSize = 0)
        : descriptor_(descriptor), name_(std::move(name)), parking_(std::move(parking)),
          path_(std::move(path)), oldSize_(oldSize) {
        // Most work files are small arrays: the buffer grows as they are
        // written, up to STREAM_BUFFER_SIZE, and is kept as their bytes.
    }
    ~DescriptorOutputStream() override {
        if (descriptor_ < 0) {
            return;
        }
        try {
            flush();
            cutToLength();
        } catch (...) {
            // Already unwinding or abandoning the file: nothing more to do.
        }
        ::close(descriptor_);
    }
    DescriptorOutputStream(const DescriptorOutputStream&) = delete;
    DescriptorOutputStream& operator=(const DescriptorOutputStream&) = delete;

    void write(const char* data, std::size_t size) override {
        if (descriptor_ < 0) {
            throw FatalIoError("write", name_, "the file is closed");
        }
        if (buffer_.size() + size > STREAM_BUFFER_SIZE) {
            flush();
        }
        // A large block goes straight to the host: a target arrives in
        // blocks its writer has already gathered, and copying them into
        // this buffer first would only cost a copy of every byte. (A work
        // file is still gathered here, to be kept whole when it fits.)
        if (size >= STREAM_BUFFER_SIZE || (parking_ == nullptr && size >= DIRECT_WRITE_SIZE)) {
            flush();
            put(data, size);
            return;
        }
        buffer_.insert(buffer_.end(), data, data + size);
    }

    void close() override {
        if (descriptor_ < 0) {
            return;
        }
        // A work file still wholly in the buffer keeps its bytes with its
        // descriptor, for reading back; the host gets them when it is to
        // see them.
        if (parking_ != nullptr && length_ == 0) {
            ParkedDescriptors::Kept kept;
            kept.size = static_cast<off_t>(buffer_.size());
            kept.contents = std::make_shared<const std::vector<char>>(std::move(buffer_));
            kept.pending = true;
            kept.hostSize = oldSize_;
            kept.descriptor = std::exchange(descriptor_, -1);
            parking_->park(std::move(path_), std::move(kept));
            return;
        }
        try {
            flush();
            cutToLength();
        } catch (...) {
            ::close(std::exchange(descriptor_, -1));
            throw;
        }
        if (parking_ != nullptr) {
            // Every byte is with the host: the file reads back through it.
            ParkedDescriptors::Kept kept;
            kept.size = length_;
            kept.hostSize = length_;
            kept.descriptor = std::exchange(descriptor_, -1);
            parking_->park(std::move(path_), std::move(kept));
            return;
        }
        // After close() the descriptor is gone even when it reports an error
        // (EINTR included on this host): never retried.
        if (::close(std::exchange(descriptor_, -1)) != 0 && errno != EINTR) {
            throw FatalIoError("close", name_, reasonOf(errno));
        }
    }

private:
    void flush() {
        if (buffer_.empty()) {
            return;
        }
        // Emptied however the write ends, so a failed block is not written
        // again; the buffer itself is kept for the next block.
        struct Emptied {
            std::vector<char>& buffer;
            ~Emptied() { buffer.clear(); }
        } emptied{buffer_};
        put(buffer_.data(), buffer_.size());
    }

    // A work file is written by offset: a file written over needs no seek
    // to its start.
    void put(const char* data, std::size_t size) {
        writeAll(descriptor_, data, size, name_, parking_ != nullptr ? &length_ : nullptr);
        length_ += static_cast<off_t>(size);
    }

    // A file written over loses what lay beyond the new bytes.
    void cutToLength() {
        if (length_ < oldSize_) {
            if (::ftruncate(descriptor_, length_) != 0) {
                throw FatalIoError("write", name_, reasonOf(errno));
            }
            oldSize_ = length_;
        }
    }

    int descriptor_;
    std::string name_;
    std::vector<char> buffer_; // bytes not yet handed to the host
    std::shared_ptr<ParkedDescriptors> parking_; // set for a work file
    std::string path_;                           // a work file's host path
    off_t length_ = 0;                           // bytes handed to the host
    off_t oldSize_ = 0;                          // length of a file written over
};

class PosixHostFiles : public HostFiles {
public:
    explicit PosixHostFiles(std::map<char, std::string> drives) {
        for (auto& [letter, directory] : drives) {
            drives_[upperAscii(letter)] = directoryPrefix(std::move(directory));
        }
    }
    ~PosixHostFiles() override {
        for (const auto& [path, note] : workDirectories_) {
            forgetCrashLeftover(note);
        }
        for (const auto& [path, note] : temporaries_) {
            forgetCrashLeftover(note);
        }
    }
    PosixHostFiles(const PosixHostFiles&) = delete;
    PosixHostFiles& operator=(const PosixHostFiles&) = delete;

    std::string resolve(std::string_view name) override {
        if (inWorkDirectory(name)) {
            return std::string(name);
        }
        if (temporaries_.contains(std::string(name))) {
            return std::string(name);
        }
        return resolveComponents(name, !givenPaths_.contains(std::string(name)));
    }

    void takeAsGiven(const std::string& hostPath) override { ++givenPaths_[hostPath]; }
    void forgetGiven(const std::string& hostPath) override {
        if (const auto given = givenPaths_.find(hostPath);
            given != givenPaths_.end() && --given->second == 0) {
            givenPaths_.erase(given);
        }
    }

    std::unique_ptr<InputStream> openRead(std::string_view name) override {
        // A work file's name is its host path (see resolve).
        const bool work = inWorkDirectory(name);
        if (work) {
            if (parking_->isDeleted(name)) {
                errno = ENOENT;
                return nullptr;
            }
            if (ParkedDescriptors::Loan loan = parking_->lend(name); loan.descriptor >= 0) {
                return std::make_unique<DescriptorInputStream>(parking_, std::move(loan),
                                                               std::string(name));
            }
        }
        std::string path = work ? std::string(name) : resolve(name);
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) {
            return nullptr;
        }
        // A directory opens too and must not be read as a file. A work
        // directory holds only the files this program created in it: no
        // directory to rule out, and no system call per array file spent on it.
        if (work) {
            return std::make_unique<DescriptorInputStream>(descriptor, parking_, std::move(path));
        }
        struct stat status {};
        if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
            ::close(descriptor);
            return nullptr;
        }
        return std::make_unique<DescriptorInputStream>(descriptor, std::string(name));
    }

    std::unique_ptr<InputStream> openOrdinaryFile(std::string_view name) override {
        const std::string path = resolve(name);
        if (parking_->isDeleted(path)) {
            errno = ENOENT;
            return nullptr;
        }
        parking_->settle(path);
        // Without a writer a pipe would block the open itself: not waited for.
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0) {
            return nullptr;
        }
        struct stat status {};
        if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(descriptor);
            errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
            return nullptr;
        }
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        return std::make_unique<DescriptorInputStream>(descriptor, std::string(name));
    }

    std::unique_ptr<OutputStream> createTemporary(std::string_view nearName,
                                                  std::string_view suffix,
                                                  std::string& temporaryName) override {
        std::string path = splitDirectory(nearName).first;
        path += WORK_DIRECTORY_PREFIX;
        path += "XXXXXX";
        path += suffix;
        const int descriptor = ::mkostemps(path.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
        if (descriptor < 0) {
            return nullptr;
        }
        // mkstemp makes the file private; it gets the permissions the
        // target it stands for has or would get.
        struct stat existing {};
        const std::string target = resolve(nearName);
        mode_t mode = 0;
        if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
            mode = existing.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(descriptor, mode);
        temporaries_[path] = noteCrashLeftover(path, CrashLeftover::File);
        temporaryName = path;
        return std::make_unique<DescriptorOutputStream>(descriptor, path);
    }

    std::unique_ptr<OutputStream> create(std::string_view name) override {
        if (inWorkDirectory(name)) {
            // A work file's name is its host path (see resolve).
            std::string path(name);
            if (const ParkedDescriptors::Reused kept = parking_->reuse(path);
                kept.descriptor >= 0) {
                return std::make_unique<DescriptorOutputStream>(kept.descriptor, std::string(name),
                                                                parking_, std::move(path),
                                                                kept.size);
            }
            // Open for reading too: it is read back through this descriptor.
            const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (descriptor < 0) {
                return nullptr;
            }
            return std::make_unique<DescriptorOutputStream>(descriptor, std::string(name), parking_,
                                                            std::move(path));
        }
        const std::string path = resolve(name);
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            return nullptr;
        }
        return std::make_unique<DescriptorOutputStream>(descriptor, std::string(name));
    }

    bool isSpecialFile(std::string_view name) override {
        struct stat status {};
        return ::stat(resolve(name).c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
               !S_ISDIR(status.st_mode);
    }

    bool remove(std::string_view name) override {
        // A work file's name is its host path (see resolve): a kept one is
        // found and deleted without a path made for it.
        const bool work = inWorkDirectory(name);
        const std::string resolved = work ? std::string() : resolve(name);
        const std::string_view path = work ? name : std::string_view(resolved);
        if (parking_->isDeleted(path)) {
            errno = ENOENT;
            return false;
        }
        if (parking_->keepDeleted(path)) {
            return true;
        }
        parking_->forget(path);
        const bool removed = ::unlink(std::string(path).c_str()) == 0;
        if (removed) {
            forgetTemporary(name);
        }
        return removed;
    }

    bool rename(std::string_view from, std::string_view to) override {
        const std::string fromPath = resolve(from);
        const std::string toPath = resolve(to);
        if (parking_->isDeleted(fromPath)) {
            errno = ENOENT;
            return false;
        }
        parking_->settle(fromPath);
        parking_->forget(fromPath);
        parking_->forget(toPath);
        const bool renamed = ::rename(fromPath.c_str(), toPath.c_str()) == 0;
        if (renamed) {
            forgetTemporary(from);
        }
        return renamed;
    }

    std::vector<std::string> findFiles(std::string_view pattern) override {
        const auto [directory, namePattern] = splitDirectory(pattern);
        std::vector<std::string> names;
        if (namePattern.empty()) {
            return names;
        }
        // Names beginning with "." are this host's hidden files: only a
        // pattern that itself begins with "." finds them. A work directory
        // holds nothing hidden.
        const bool hiddenWanted = namePattern[0] == '.' || inWorkDirectory(pattern);
        for (std::string& name : directoryEntries(directory)) {
            if ((name[0] == '.' && !hiddenWanted) || name.size() > MAX_FOUND_NAME ||
                !wildcardMatches(namePattern, name) || !isRegularFile(directory + name) ||
                parking_->isDeleted(directory + name)) {
                continue;
            }
            names.push_back(std::move(name));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string makeWorkDirectory(std::string_view nearName) override {
        std::string path = splitDirectory(nearName).first;
        path += WORK_DIRECTORY_PREFIX;
        path += "XXXXXX";
        if (::mkdtemp(path.data()) == nullptr) {
            return "";
        }
        path += '/';
        workDirectories_[path] = noteCrashLeftover(path, CrashLeftover::WorkDirectory);
        return path;
    }

    void removeWorkDirectory(const std::string& hostPath) override {
        std::string path = hostPath;
        while (path.size() > 1 && path.back() == '/') {
            path.pop_back();
        }
        parking_->forgetUnder(path + "/");
        // Only a directory this program makes is ever emptied, and never
        // through a symbolic link planted under its name.
        const std::size_t nameStart =
            path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
        if (path.compare(nameStart, WORK_DIRECTORY_PREFIX.size(), WORK_DIRECTORY_PREFIX) != 0) {
            return;
        }
        const int descriptor =
            ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor < 0) {
            return;
        }
        if (DIR* directory = ::fdopendir(descriptor)) {
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(directory)) {
                const std::string_view name = entry->d_name;
                if (name != "." && name != "..") {
                    names.emplace_back(name);
                }
            }
            for (const std::string& name : names) {
                if (::unlinkat(descriptor, name.c_str(), 0) != 0 && errno == EISDIR) {
                    ::unlinkat(descriptor, name.c_str(), AT_REMOVEDIR);
                }
            }
            ::closedir(directory); // closes descriptor too
        } else {
            ::close(descriptor);
        }
        ::rmdir(path.c_str());
        if (const auto made = workDirectories_.find(path + "/"); made != workDirectories_.end()) {
            forgetCrashLeftover(made->second);
            workDirectories_.erase(made);
        }
    }

private:
    // The host path of name with "/" between its components; with
    // ignoringCase each component is matched against the entries that
    // exist, otherwise every component is used as spelt.
    std::string resolveComponents(std::string_view name, bool ignoringCase) {
        std::string_view rest = name;
        std::string resolved;
        if (rest.size() >= 2 && rest[1] == ':' &&
            std::isalpha(static_cast<unsigned char>(rest[0]))) {
            // "X:" and "X:\" both stand for the drive's directory.
            const auto drive = drives_.find(upperAscii(rest[0]));
            resolved = drive != drives_.end() ? drive->second : std::string();
            rest.remove_prefix(2);
        } else if (!rest.empty() && isSeparator(rest[0])) {
            resolved.push_back('/'); // a literal "/" trips a false -Wrestrict of GCC 12 with sanitizers
        }
        bool searching = ignoringCase; // false once a component does not exist
        while (!rest.empty()) {
            while (!rest.empty() && isSeparator(rest[0])) {
                rest.remove_prefix(1);
            }
            if (rest.empty()) {
                break;
            }
            const std::size_t end = std::min(rest.find('/'), rest.find('\\'));
            const std::string component(rest.substr(0, end));
            const bool directory = end != std::string_view::npos;
            rest.remove_prefix(directory ? end : rest.size());
            if (component == "." || component == "..") {
                resolved += component;
            } else if (searching) {
                const std::optional<std::string> found = findEntry(resolved, component, directory);
                searching = found.has_value();
                resolved += found.value_or(component);
            } else {
                resolved += component;
            }
            if (directory) {
                resolved += '/';
            }
        }
        return resolved;
    }

    // A work file's name is a host path made by makeWorkDirectory followed
    // by one file name: used as it is, whatever the host directory holds.
    bool inWorkDirectory(std::string_view name) const {
        for (const auto& [directory, note] : workDirectories_) {
            if (name.size() > directory.size() && name.substr(0, directory.size()) == directory &&
                std::none_of(name.begin() + static_cast<std::ptrdiff_t>(directory.size()),
                             name.end(), isSeparator)) {
                return true;
            }
        }
        return false;
    }

    // The resolved directory prefix of a name and its last component.
    std::pair<std::string, std::string> splitDirectory(std::string_view name) {
        if (inWorkDirectory(name)) {
            const std::size_t slash = name.rfind('/');
            return {std::string(name.substr(0, slash + 1)), std::string(name.substr(slash + 1))};
        }
        std::size_t split = 0;
        for (std::size_t i = 0; i < name.size(); ++i) {
            if (isSeparator(name[i]) || (i == 1 && name[i] == ':')) {
                split = i + 1;
            }
        }
        // The directory of a host path taken as given is used as spelt too.
        const bool ignoringCase = !givenPaths_.contains(std::string(name));
        return {resolveComponents(name.substr(0, split), ignoringCase),
                std::string(name.substr(split))};
    }

    // The entry of directory prefix that component names: the exact name
    // when it exists, otherwise the first (in byte order) that differs only
    // in case. A directory component only matches directories.
    static std::optional<std::string>
    findEntry(const std::string& prefix, const std::string& component, bool directoryWanted) {
        const auto fits = [&](const std::string& name) {
            return !directoryWanted || isDirectory(prefix + name);
        };
        if (exists(prefix + component) && fits(component)) {
            return component;
        }
        std::optional<std::string> best;
        for (const std::string& name : directoryEntries(prefix)) {
            if (sameIgnoringCase(name, component) && (!best || name < *best) && fits(name)) {
                best = name;
            }
        }
        return best;
    }

    // A temporary file made by createTemporary is gone or in place.
    void forgetTemporary(std::string_view name) {
        if (const auto made = temporaries_.find(std::string(name)); made != temporaries_.end()) {
            forgetCrashLeftover(made->second);
            temporaries_.erase(made);
        }
    }

    std::map<char, std::string> drives_; // upper-case letter to directory prefix
    // Shared with the work files' streams, which may outlive this object.
    std::shared_ptr<ParkedDescriptors> parking_ = std::make_shared<ParkedDescriptors>();
    // Made and not yet removed (work directories ending "/"), each with its
    // note for the crash handler.
    std::map<std::string, int> workDirectories_;
    std::map<std::string, int> temporaries_;
    // Host paths taken as they are, each with the times it was given.
    std::map<std::string, int> givenPaths_;
};

} // namespace

std::unique_ptr<HostFiles> makeHostFiles(std::map<char, std::string> drives) {
    return std::make_unique<PosixHostFiles>(std::move(drives));
}

} // namespace zentrav
