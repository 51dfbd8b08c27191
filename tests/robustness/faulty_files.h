#pragma once
// A file system in front of another (the memory file system or the host's)
// that counts, records and breaks what a translation does with its files:
// every opening (a read, a create, a temporary file, a work directory) and
// every write is numbered across the whole run, so that a test can make the
// Nth of them fail and walk every N of a drawing; every file created,
// renamed or removed is noted by its resolved name, so that a test can
// check that nothing was written outside the work directory or the target;
// and the bytes written to files whose names match a pattern are kept.

#include "platform/host_files.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zentrav {

class FaultyFiles : public HostFiles {
public:
    explicit FaultyFiles(HostFiles& inner) : inner_(inner) {}

    // The openingNumber-th opening (1 = first; 0 = none) gives nullptr, or
    // an empty text for a work directory, as a host failure would.
    void failOpening(int openingNumber) { failOpening_ = openingNumber; }
    // The writeNumber-th write to any stream (1 = first; 0 = none) throws
    // FatalIoError ("No space left on device").
    void failWrite(int writeNumber) { failWrite_ = writeNumber; }
    // Keeps the bytes written to files whose last name component matches
    // the wildcard pattern ("*.BLK"), by resolved name, also after they are
    // removed.
    void keepBytesOf(std::string pattern) { keepPatterns_.push_back(std::move(pattern)); }
    // Called with the names found, after every search for files and before
    // they are handed over (a test removes one: it vanishes between the
    // search and the open).
    void afterFind(std::function<void(const std::vector<std::string>&)> hook) {
        afterFind_ = std::move(hook);
    }

    int openings() const { return openings_; }
    // What each opening was, in order: "read NAME", "create NAME",
    // "temporary NAME", "directory NAME" (the names as asked).
    const std::vector<std::string>& openingLog() const { return openingLog_; }
    int writes() const { return writes_; }
    // Bytes written to every stream together.
    long long bytesWritten() const { return bytesWritten_; }
    // What the run did, by resolved name: files created (temporary files
    // and the targets of renames included), work directories made.
    const std::vector<std::string>& created() const { return created_; }
    const std::vector<std::string>& directoriesMade() const { return directories_; }
    const std::map<std::string, std::string>& keptBytes() const { return kept_; }

    // ---- HostFiles
    std::string resolve(std::string_view name) override { return inner_.resolve(name); }
    std::unique_ptr<InputStream> openRead(std::string_view name) override;
    std::unique_ptr<InputStream> openOrdinaryFile(std::string_view name) override;
    std::unique_ptr<OutputStream> create(std::string_view name) override;
    std::unique_ptr<OutputStream> createTemporary(std::string_view nearName,
                                                  std::string_view suffix,
                                                  std::string& temporaryName) override;
    bool isSpecialFile(std::string_view name) override { return inner_.isSpecialFile(name); }
    bool remove(std::string_view name) override { return inner_.remove(name); }
    bool rename(std::string_view from, std::string_view to) override;
    std::vector<std::string> findFiles(std::string_view pattern) override {
        std::vector<std::string> found = inner_.findFiles(pattern);
        if (afterFind_) {
            afterFind_(found);
        }
        return found;
    }
    std::string makeWorkDirectory(std::string_view nearName) override;
    void removeWorkDirectory(const std::string& hostPath) override {
        inner_.removeWorkDirectory(hostPath);
    }

    // Used by the streams handed out.
    void countWrite(std::size_t size); // throws at the failing write
    void keep(const std::string& key, const char* data, std::size_t size) {
        kept_[key].append(data, size);
    }

private:
    bool openingFails(std::string what); // counts and notes one opening
    std::unique_ptr<OutputStream> wrap(std::unique_ptr<OutputStream> stream,
                                       const std::string& resolved);

    HostFiles& inner_;
    int failOpening_ = 0;
    int failWrite_ = 0;
    int openings_ = 0;
    int writes_ = 0;
    long long bytesWritten_ = 0;
    std::vector<std::string> openingLog_;
    std::vector<std::string> keepPatterns_;
    std::vector<std::string> created_;
    std::vector<std::string> directories_;
    std::map<std::string, std::string> kept_;
    std::function<void(const std::vector<std::string>&)> afterFind_;
};

// The openings (as openingLog names them; next is the one after) whose
// failure a translation survives with another target than a clean run's
// and without a message, each for its reason:
// - DIM_BLK.TMP not created (or the work directory made for it): the
//   dimension, label and hatch blocks are written straight into the target
//   as plain entities, as the translation always did without that file;
// - an FTEXT file that the first pass cannot read and the second can: the
//   text is written, only the drawing's extents in the header leave it out
//   (the first pass shows no problems);
// - a mesh's FIRST.COL or LAST.COL that cannot be opened again for closing
//   the mesh: the closing faces or edges are left out without a word, as
//   the translation's rule says (MeshClosingFileThatCannotBeOpenedSkipsTheClosing
//   in fault_injection_test.cpp).
inline bool silentDifferenceAllowed(const std::string& opening, const std::string& next) {
    return opening.ends_with("/DIM_BLK.TMP") ||
           (opening.starts_with("directory ") && next.ends_with("/DIM_BLK.TMP")) ||
           (opening.starts_with("read ") && opening.ends_with(".TXT")) ||
           opening.ends_with("/FIRST.COL") || opening.ends_with("/LAST.COL");
}

} // namespace zentrav
