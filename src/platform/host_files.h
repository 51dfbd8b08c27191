#pragma once
// The file system as the program sees it: DOS-style names (a drive letter,
// "\" or "/" between directories, at most 79 characters) resolved against
// this host. Each path component matches an existing entry case-insensitively
// (an exact match wins); a new file is created under the name as given; "X:"
// maps to the directory given with --drive X=DIR, an unmapped letter to the
// current directory. Every operation reports success or failure; none throws
// except the streams' reads and writes, which raise FatalIoError.

#include "platform/streams.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zentrav {

class HostFiles {
public:
    virtual ~HostFiles() = default;

    // The host path a DOS name stands for.
    virtual std::string resolve(std::string_view name) = 0;
    // A host path the caller names exactly (a source or target of the
    // scriptable command line): until forgotten, every operation takes it
    // as it is, with no case-insensitive match against what exists. A new
    // target needs no listing of its directory then, and a file whose name
    // differs only in case is never taken for it. The default knows none.
    virtual void takeAsGiven(const std::string& hostPath) { static_cast<void>(hostPath); }
    virtual void forgetGiven(const std::string& hostPath) { static_cast<void>(hostPath); }
    // nullptr when the file does not exist or cannot be read.
    virtual std::unique_ptr<InputStream> openRead(std::string_view name) = 0;
    // As openRead, for an ordinary file only: a device, a pipe or a
    // directory gives nullptr too (a text that may never end).
    virtual std::unique_ptr<InputStream> openOrdinaryFile(std::string_view name) = 0;
    // Creates or replaces the file; nullptr when it cannot be created.
    virtual std::unique_ptr<OutputStream> create(std::string_view name) = 0;
    // Creates a new, empty file under a fresh hidden name ".zentrav-XXXXXX"
    // followed by suffix, in the directory where a file called nearName is
    // created, with the permissions of an existing file nearName (or those a
    // new one gets). Sets temporaryName to its name for the other operations
    // (a host path, used as it is). nullptr when it cannot be created. A
    // target is written so and renamed over its real name when complete.
    virtual std::unique_ptr<OutputStream> createTemporary(std::string_view nearName,
                                                          std::string_view suffix,
                                                          std::string& temporaryName) = 0;
    // True when name is an existing file that is not an ordinary file (a
    // device such as /dev/null or /dev/full, a pipe): a target there is
    // written in place, since a file renamed over it would replace the
    // device itself. The default knows no such files.
    virtual bool isSpecialFile(std::string_view name) {
        static_cast<void>(name);
        return false;
    }
    virtual bool remove(std::string_view name) = 0;
    // Replaces an existing file named to.
    virtual bool rename(std::string_view from, std::string_view to) = 0;
    // The names (last component only, as found on the host) of the ordinary
    // files matching pattern: "*" and "?" match case-insensitively over the
    // whole last component; the results come in name order.
    virtual std::vector<std::string> findFiles(std::string_view pattern) = 0;
    // Creates a private work directory ".zentrav-XXXXXX" in the directory
    // that name's directory part stands for; returns its host path with a
    // trailing "/", or an empty text when it cannot be created.
    virtual std::string makeWorkDirectory(std::string_view nearName) = 0;
    // Removes a work directory made above, with every file in it.
    virtual void removeWorkDirectory(const std::string& hostPath) = 0;
};

// The real file system of this host; drives maps letters (upper case) to
// host directories.
std::unique_ptr<HostFiles> makeHostFiles(std::map<char, std::string> drives = {});

} // namespace zentrav
