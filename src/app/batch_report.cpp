/*
 * Turns the records of a finished batch into one JSON text and puts that text in place as a file
 * in a single step. reportText builds an object for each drawing and then the sums over them, in
 * ordered_json, so keys stand in the order the code adds them. ReportFile looks after the file:
 * open makes a temporary one, commit writes, closes and renames it, and discard removes whatever
 * was not renamed. The destructor calls discard, so leaving a scope early takes the temporary file
 * away. open has to succeed before commit, which writes to the descriptor that open left.
 */
#include "app/batch_report.h"

#include "platform/code_page_437.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace zentrav {

namespace {

using Json = nlohmann::ordered_json;

// A code page 437 text as UTF-8: the bytes below 128 as they are, the
// others as the characters they stand for.
std::string utf8FromCp437(std::string_view text) {
    // A char16_t holds 16 bits, so three bytes are the longest form needed. In code page 437 the
    // byte 0x81 is U+00FC and takes two: 0xC0 | 3 and 0x80 | 0x3C, that is C3 BC. The byte 0xC4 is
    // U+2500 and takes three: E2 94 80.
    std::string result;
    result.reserve(text.size());
    for (const char byte : text) {
        // Where char is signed, a byte from 0x80 up is negative and would pass the test below as
        // ASCII without this cast.
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            result += byte;
            continue;
        }
        const char16_t character = CP437_TO_UNICODE[code];
        if (character < 0x800) {
            result += static_cast<char>(0xC0 | (character >> 6));
            result += static_cast<char>(0x80 | (character & 0x3F));
        } else {
            result += static_cast<char>(0xE0 | (character >> 12));
            result += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (character & 0x3F));
        }
    }
    return result;
}

Json kindsObject(const std::map<std::string, std::int64_t>& kinds) {
    // Starts as an object, not as a plain Json, so that no kinds give {} and not null. The map
    // hands the kinds over sorted by name.
    Json object = Json::object();
    for (const auto& [kind, count] : kinds) {
        object[kind] = count;
    }
    return object;
}

Json droppedArray(const std::vector<std::pair<std::string, std::int64_t>>& dropped) {
    Json array = Json::array();
    for (const auto& [kind, count] : dropped) {
        // The inner lists each start with a string and hold two values, which makes nlohmann build
        // an object and not an array of arrays.
        array.push_back({{"kind", kind}, {"count", count}});
    }
    return array;
}

Json recordObject(const DrawingRecord& record) {
    Json messages = Json::array();
    for (const MessageTally& tally : record.messages) {
        messages.push_back({{"number", tally.number},
                            {"count", tally.count},
                            {"first_text", utf8FromCp437(tally.firstText)}});
    }
    // A failed drawing gets a null hash even if the record holds one; a skipped drawing keeps its
    // hash when it has one.
    const bool inPlace = record.status != DrawingStatus::Failed;
    // What is absent becomes null: an empty failure, an empty hash, a negative entity count. An
    // entity count of 0 stays 0, so a reader can tell it from a count that was not made.
    return {
        {"source", record.source},
        {"target", record.target},
        {"status", statusName(record.status)},
        {"failure", record.failure.empty() ? Json(nullptr) : Json(record.failure)},
        {"bytes_in", record.bytesIn},
        {"bytes_out", record.bytesOut},
        {"sha256", inPlace && !record.sha256.empty() ? Json(record.sha256) : Json(nullptr)},
        {"seconds", record.seconds},
        {"entities", record.entities >= 0 ? Json(record.entities) : Json(nullptr)},
        {"written", kindsObject(record.written)},
        {"messages", messages},
        {"dropped", droppedArray(record.dropped)},
    };
}

// The seconds are the caller's figure for the run, not the sum of the records' seconds, which
// differs when several workers run side by side.
Json totalsObject(const std::vector<DrawingRecord>& records, double seconds) {
    std::int64_t translated = 0;
    std::int64_t failed = 0;
    std::int64_t skipped = 0;
    std::int64_t bytesIn = 0;
    std::int64_t bytesOut = 0;
    std::int64_t entities = 0;
    std::map<std::string, std::int64_t> written;
    std::map<int, std::int64_t> messages;
    std::vector<std::pair<std::string, std::int64_t>> dropped; // in the order first met
    for (const DrawingRecord& record : records) {
        translated += record.status == DrawingStatus::Translated ? 1 : 0;
        failed += record.status == DrawingStatus::Failed ? 1 : 0;
        skipped += record.status == DrawingStatus::Skipped ? 1 : 0;
        bytesIn += record.bytesIn;
        bytesOut += record.bytesOut;
        // A negative count stands for none and would lower the sum if it were added.
        entities += record.entities > 0 ? record.entities : 0;
        for (const auto& [kind, count] : record.written) {
            written[kind] += count;
        }
        for (const MessageTally& tally : record.messages) {
            messages[tally.number] += tally.count;
        }
        for (const auto& [kind, count] : record.dropped) {
            // A linear search over a vector, since a map would sort the kinds and lose the order
            // they were met in.
            auto found = std::find_if(dropped.begin(), dropped.end(),
                                      [&kind](const auto& entry) { return entry.first == kind; });
            if (found == dropped.end()) {
                dropped.emplace_back(kind, count);
            } else {
                found->second += count;
            }
        }
    }
    Json messageArray = Json::array();
    for (const auto& [number, count] : messages) {
        messageArray.push_back({{"number", number}, {"count", count}});
    }
    return {
        {"files", static_cast<std::int64_t>(records.size())},
        {"translated", translated},
        {"failed", failed},
        {"skipped", skipped},
        {"bytes_in", bytesIn},
        {"bytes_out", bytesOut},
        {"seconds", seconds},
        {"entities", entities},
        {"written", kindsObject(written)},
        {"messages", messageArray},
        {"dropped", droppedArray(dropped)},
    };
}

} // namespace

std::string
reportText(const std::vector<DrawingRecord>& records, std::string_view direction, double seconds) {
    Json files = Json::array();
    for (const DrawingRecord& record : records) {
        files.push_back(recordObject(record));
    }
    const Json document = {
        {"report", "zentrav batch"},
        {"version", 1},
        {"direction", direction},
        {"files", files},
        {"totals", totalsObject(records, seconds)},
    };
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

ReportFile::~ReportFile() {
    discard();
}

bool ReportFile::open(const std::string& path, std::string& reason) {
    discard();
    const std::size_t slash = path.rfind('/');
    std::string temporary =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
        ".zentrav-report-XXXXXX";
    // The file is made in the directory of path, because rename cannot move a file to another file
    // system: out/run.json gets out/.zentrav-report- and six characters that mkostemp writes over
    // the X's.
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        reason = std::strerror(errno);
        return false;
    }
    // The permissions a new file gets here, not mkstemp's private ones.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
    // The members change only once the file exists, so after a failed open there is nothing for
    // discard to remove.
    path_ = path;
    temporary_ = std::move(temporary);
    descriptor_ = descriptor;
    // Not noted for the crash handler: the worker processes inherit the
    // notes, and a worker's crash would take the report with it.
    return true;
}

bool ReportFile::commit(const std::string& text, std::string& reason) {
    std::string_view rest = text;
    while (!rest.empty()) {
        // write may take only part of the text; the loop goes on with the rest. An interrupted
        // call is repeated, and a count of 0 ends as a failure so that the loop cannot spin.
        const ssize_t count = ::write(descriptor_, rest.data(), rest.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            reason = count < 0 ? std::strerror(errno) : "nothing written";
            discard();
            return false;
        }
        rest.remove_prefix(static_cast<std::size_t>(count));
    }
    const int closed = ::close(descriptor_);
    // Reset even when close failed, so that discard does not close the same number a second time.
    descriptor_ = -1;
    if (closed != 0 || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
        // The reason is taken before discard, whose own calls may change errno.
        reason = std::strerror(errno);
        discard();
        return false;
    }
    // The temporary name is gone after the rename; forgetting it keeps the destructor from
    // unlinking anything.
    temporary_.clear();
    return true;
}

// May be called at any time and repeatedly: each half acts only on what is still held and then
// marks it as gone.
void ReportFile::discard() noexcept {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

} // namespace zentrav
