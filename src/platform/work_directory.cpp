/*
 * Ties a directory on the host to the life of one object and turns work names into paths inside
 * it. files_ doubles as the open flag and the owner's mark: create() sets it, remove() and a move
 * clear it, and fileName() refuses to work without it. The remembered names belong to the current
 * directory, so they are dropped whenever it changes hands or goes away.
 */
#include "platform/work_directory.h"

#include "platform/fatal_io_error.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace zentrav {

WorkDirectory::WorkDirectory(WorkDirectory&& other) noexcept
    : files_(std::exchange(other.files_, nullptr)), path_(std::move(other.path_)) {
    // A moved-from string has no specified content, so it is cleared to keep the rule that path_
    // is empty when nothing is open.
    other.path_.clear();
    other.forgetNames();
}

WorkDirectory& WorkDirectory::operator=(WorkDirectory&& other) noexcept {
    if (this != &other) {
        // The directory held so far has to go before files_ and path_, the only record of it, are
        // overwritten.
        remove();
        files_ = std::exchange(other.files_, nullptr);
        path_ = std::move(other.path_);
        other.path_.clear();
        other.forgetNames();
    }
    return *this;
}

void WorkDirectory::forgetNames() {
    for (Named& named : named_) {
        named.name.clear();
        named.fileName.clear();
    }
    nextNamed_ = 0;
}

void WorkDirectory::create(HostFiles& files, std::string_view nearName) {
    remove();
    // Cleared first so that an old error is not reported as the reason for this failure.
    errno = 0;
    std::string made = files.makeWorkDirectory(nearName);
    if (made.empty()) {
        const int error = errno;
        throw FatalIoError("create", "work directory beside " + std::string(nearName),
                           error != 0 ? std::strerror(error) : "cannot be created");
    }
    files_ = &files;
    path_ = std::move(made);
    forgetNames();
}

void WorkDirectory::remove() noexcept {
    if (files_ == nullptr) {
        return;
    }
    HostFiles* files = std::exchange(files_, nullptr);
    try {
        files->removeWorkDirectory(path_);
    } catch (...) {
        // Removal runs during unwinding: a failure leaves the directory behind
        // rather than ending the program.
    }
    path_.clear();
    forgetNames();
}

const std::string& WorkDirectory::fileName(std::string_view name) const {
    if (files_ == nullptr) {
        // Without the directory the name would land among the user's files.
        throw std::logic_error("work file " + std::string(name) +
                               " named before the work "
                               "directory was created");
    }
    for (const Named& named : named_) {
        // An unused place has an empty name too, so without the first test an empty name would
        // match it and get an empty path.
        if (!named.fileName.empty() && named.name == name) {
            return named.fileName;
        }
    }
    Named& named = named_[nextNamed_];
    // The places are reused in turn: a fifth new name overwrites the first one's strings, and with
    // them what an earlier returned reference shows.
    nextNamed_ = (nextNamed_ + 1) % REMEMBERED_NAMES;
    named.name = name;
    named.fileName = path_ + safeFileName(name);
    return named.fileName;
}

std::string safeFileName(std::string_view name) {
    if (name.empty()) {
        return "_";
    }
    std::string safe(name);
    if (safe == "." || safe == "..") {
        return std::string(safe.size(), '_');
    }
    for (char& character : safe) {
        // Unsigned, so that bytes of 128 and more do not turn negative and count as control
        // characters.
        const auto byte = static_cast<unsigned char>(character);
        if (character == '/' || character == '\\' || character == ':' || byte < 0x20 ||
            byte == 0x7F) {
            character = '_';
        }
    }
    return safe;
}

} // namespace zentrav
