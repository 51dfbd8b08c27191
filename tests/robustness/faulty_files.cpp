/*
 * Each opening method asks openingFails before it touches the inner file system, so an injected
 * failure has no effect there. Output streams that do open go through wrap, which notes the file
 * and returns a CountedOutput. That stream reports every write back to the FaultyFiles object, so
 * one count runs across all streams of a run.
 */
#include "robustness/faulty_files.h"

#include "platform/fatal_io_error.h"
#include "support/memory_files.h"

namespace zentrav {

namespace {

// Holds a plain reference to its FaultyFiles, which must therefore outlive every stream it hands
// out.
class CountedOutput : public OutputStream {
public:
    CountedOutput(FaultyFiles& files,
                  std::unique_ptr<OutputStream> inner,
                  std::string name,
                  bool kept)
        : files_(files), inner_(std::move(inner)), name_(std::move(name)), kept_(kept) {}

    void write(const char* data, std::size_t size) override {
        // Counting comes first because it may throw: the failing write then reaches neither the
        // inner stream nor the kept bytes.
        files_.countWrite(size);
        inner_->write(data, size);
        if (kept_) {
            files_.keep(name_, data, size);
        }
    }
    void close() override { inner_->close(); }

private:
    FaultyFiles& files_;
    std::unique_ptr<OutputStream> inner_;
    std::string name_;
    bool kept_;
};

std::string lastComponent(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

bool FaultyFiles::openingFails(std::string what) {
    openingLog_.push_back(std::move(what));
    ++openings_;
    // The count is raised before the comparison, so the first opening is 1 and a failOpening_ of 0
    // matches none. With 3, the third opening fails and the fourth works again.
    return openings_ == failOpening_;
}

void FaultyFiles::countWrite(std::size_t size) {
    ++writes_;
    if (writes_ == failWrite_) {
        throw FatalIoError("write", "the " + std::to_string(writes_) + "th write",
                           "No space left on device");
    }
    // Reached only by writes that did not fail, while writes_ includes the failing one.
    bytesWritten_ += static_cast<long long>(size);
}

std::unique_ptr<OutputStream> FaultyFiles::wrap(std::unique_ptr<OutputStream> stream,
                                                const std::string& resolved) {
    // A failure of the inner file system is passed on as it is, and no created file is noted.
    if (stream == nullptr) {
        return nullptr;
    }
    created_.push_back(resolved);
    bool kept = false;
    for (const std::string& pattern : keepPatterns_) {
        kept = kept || wildcardMatch(pattern, lastComponent(resolved));
    }
    if (kept) {
        // The lookup also makes the entry, so a matching file that is never written to still
        // appears, with no bytes.
        kept_[resolved].clear(); // a file made again starts empty
    }
    return std::make_unique<CountedOutput>(*this, std::move(stream), resolved, kept);
}

std::unique_ptr<InputStream> FaultyFiles::openRead(std::string_view name) {
    if (openingFails("read " + std::string(name))) {
        return nullptr;
    }
    return inner_.openRead(name);
}

std::unique_ptr<InputStream> FaultyFiles::openOrdinaryFile(std::string_view name) {
    if (openingFails("read " + std::string(name))) {
        return nullptr;
    }
    return inner_.openOrdinaryFile(name);
}

std::unique_ptr<OutputStream> FaultyFiles::create(std::string_view name) {
    if (openingFails("create " + std::string(name))) {
        return nullptr;
    }
    const std::string resolved = inner_.resolve(name);
    return wrap(inner_.create(name), resolved);
}

std::unique_ptr<OutputStream> FaultyFiles::createTemporary(std::string_view nearName,
                                                           std::string_view suffix,
                                                           std::string& temporaryName) {
    if (openingFails("temporary " + std::string(nearName))) {
        return nullptr;
    }
    std::unique_ptr<OutputStream> stream = inner_.createTemporary(nearName, suffix, temporaryName);
    // The name can be resolved only now, since createTemporary fills in temporaryName.
    return wrap(std::move(stream), inner_.resolve(temporaryName));
}

bool FaultyFiles::rename(std::string_view from, std::string_view to) {
    const bool renamed = inner_.rename(from, to);
    if (renamed) {
        // Bytes kept under the old name stay there; a rename does not move them.
        created_.push_back(inner_.resolve(to));
    }
    return renamed;
}

std::string FaultyFiles::makeWorkDirectory(std::string_view nearName) {
    if (openingFails("directory " + std::string(nearName))) {
        return {};
    }
    std::string made = inner_.makeWorkDirectory(nearName);
    if (!made.empty()) {
        directories_.push_back(made);
    }
    return made;
}

} // namespace zentrav
