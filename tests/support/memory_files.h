#pragma once
// A file system in memory for tests, with the host's naming rules: names
// compare case-insensitively, "\" and "/" both separate directories, "X:"
// maps to a directory given by mapDrive (an unmapped letter is the current
// directory), wildcards match the last component, in name order. Failures
// can be injected (a name that cannot be created, opened or deleted; the Nth
// write of a file) so tests can walk the reported and the fatal paths.

#include "platform/host_files.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentrav {

// Resolved names are absolute: the current directory is "/", so "PART1.TRN"
// resolves to "/PART1.TRN" and a drive mapped to "B" puts "B:X" at "/B/X".
// Directories exist implicitly: any name can be created.
// Streams handed out refer to the MemoryFiles: it must outlive them.
class MemoryFiles : public HostFiles {
public:
    // ---- test helpers
    // Creates or replaces a file with the given bytes.
    void putFile(std::string_view name, std::string_view bytes);
    // The bytes of a file; nullopt when it does not exist.
    std::optional<std::string> fileBytes(std::string_view name) const;
    bool exists(std::string_view name) const;
    // Every file, by resolved name (as created), in name order.
    std::vector<std::string> allFiles() const;
    // The work directories made and not yet removed (resolved, ending "/").
    std::vector<std::string> workDirectories() const;
    // Drive letter to directory ("B" or "/B"; "" is the current directory).
    void mapDrive(char letter, std::string_view directory);

    // Failure injection. A pattern is a name that may hold "*" and "?"; it is
    // resolved like a name and matched case-insensitively against the whole
    // resolved name, "*" also matching across "/".
    void failCreate(std::string_view pattern);
    void failOpenRead(std::string_view pattern);
    void failRemove(std::string_view pattern);
    // Renaming a file to a matching name fails.
    void failRename(std::string_view pattern);
    // The writeNumber-th write (1 = first) to a stream created for a
    // matching file throws FatalIoError; writes are counted per stream.
    void failWrite(std::string_view pattern, int writeNumber);
    // Closing a stream created for a matching file throws FatalIoError.
    void failClose(std::string_view pattern);
    // makeWorkDirectory fails (returns "").
    void failWorkDirectories() { workDirectoriesFail_ = true; }

    // Counts of operations, for tests that check nothing was touched.
    int createCount() const { return createCount_; }
    int removeCount() const { return removeCount_; }

    // ---- HostFiles
    std::string resolve(std::string_view name) override;
    std::unique_ptr<InputStream> openRead(std::string_view name) override;
    std::unique_ptr<InputStream> openOrdinaryFile(std::string_view name) override;
    std::unique_ptr<OutputStream> create(std::string_view name) override;
    // Made as ".zentrav-T000001" and so on beside nearName; a failCreate
    // pattern that matches nearName makes it fail too.
    std::unique_ptr<OutputStream> createTemporary(std::string_view nearName,
                                                  std::string_view suffix,
                                                  std::string& temporaryName) override;
    bool remove(std::string_view name) override;
    bool rename(std::string_view from, std::string_view to) override;
    std::vector<std::string> findFiles(std::string_view pattern) override;
    std::string makeWorkDirectory(std::string_view nearName) override;
    void removeWorkDirectory(const std::string& hostPath) override;

    // Used by the memory streams.
    void appendBytes(const std::string& key, const char* data, std::size_t size);
    int writeFailureFor(const std::string& key) const;
    bool closeFails(const std::string& key) const;

private:
    struct File {
        std::string name;  // resolved name as created
        std::string bytes; // contents
    };

    std::string resolveName(std::string_view name) const;
    bool matchesAny(const std::vector<std::string>& patterns, const std::string& key) const;

    std::map<std::string, File> files_;                  // by upper-cased resolved name
    std::map<char, std::string> drives_;                 // letter to resolved directory
    std::map<std::string, std::string> workDirectories_; // upper-cased to as made, ending "/"
    std::vector<std::string> failCreate_;                // upper-cased resolved patterns
    std::vector<std::string> failOpenRead_;
    std::vector<std::string> failRemove_;
    std::vector<std::string> failRename_;
    std::vector<std::string> failClose_;
    std::vector<std::pair<std::string, int>> failWrite_;
    bool workDirectoriesFail_ = false;
    int workDirectoryNumber_ = 0;
    int temporaryNumber_ = 0;
    int createCount_ = 0;
    int removeCount_ = 0;
};

// "*" and "?" matched case-insensitively against the whole of name ("*"
// matches any run of characters, "?" exactly one).
bool wildcardMatch(std::string_view pattern, std::string_view name);

} // namespace zentrav
