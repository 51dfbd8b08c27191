#pragma once
// The private work directory of one translation: the tables, block, array
// and mesh files a translation writes while it runs live here under their
// own names, so deleting them never touches the user's files and two
// translations in one directory never meet. The guard removes the directory
// and every file in it when it goes out of scope, also while an error or a
// signal unwinds the translation.

#include "platform/host_files.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zentrav {

class WorkDirectory {
public:
    WorkDirectory() = default;
    // Creates the directory at once; see create().
    WorkDirectory(HostFiles& files, std::string_view nearName) { create(files, nearName); }
    ~WorkDirectory() { remove(); }
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;
    WorkDirectory(WorkDirectory&& other) noexcept;
    WorkDirectory& operator=(WorkDirectory&& other) noexcept;

    // Creates a fresh ".zentrav-XXXXXX" directory in the directory that the
    // directory part of nearName stands for ("B:CTRL.VAR": drive B; "CTRL.VAR":
    // the current directory). A directory made before is removed first.
    // Throws FatalIoError("create", ...) when the directory cannot be made.
    void create(HostFiles& files, std::string_view nearName);
    // Removes every file in the directory and the directory itself; does
    // nothing when there is none. Never throws.
    void remove() noexcept;

    bool isOpen() const { return files_ != nullptr; }
    // The host path of the directory, ending in "/" (empty when not open).
    const std::string& path() const { return path_; }
    // The name under which a work file called name is opened through the
    // HostFiles: the directory's path followed by safeFileName(name). Throws
    // std::logic_error when the directory was not created. The file name is
    // one the directory remembers: use it before asking for another name,
    // or take a copy.
    const std::string& fileName(std::string_view name) const;

private:
    // The last few names asked for and their file names: an array's file
    // is named when its ARRAY statement writes it, when a statement opens
    // it and when it is deleted.
    struct Named {
        std::string name;
        std::string fileName;
    };
    static constexpr std::size_t REMEMBERED_NAMES = 4;
    void forgetNames();

    HostFiles* files_ = nullptr; // the file system the directory was made on
    std::string path_;           // host path ending in "/"
    mutable std::array<Named, REMEMBERED_NAMES> named_{};
    mutable std::size_t nextNamed_ = 0; // the place the next new name takes
};

// name as a file name that stays inside the directory it is put in: every
// "/", "\", ":" and control character becomes "_", a name "." or ".."
// becomes "_" or "__", and an empty name "_". Array and block names pass
// through this before they name a work file.
std::string safeFileName(std::string_view name);

} // namespace zentrav
