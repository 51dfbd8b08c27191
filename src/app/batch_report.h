#pragma once
// The batch report (--report FILE.json): one JSON document with a record
// for every drawing of the run in input order (its paths, status, failure,
// sizes, the target's SHA-256, time, entity count, the kinds written, the
// numbered messages and the kinds the reader left out) and the totals of
// the run. Message texts are code page 437 like the drawings and become
// UTF-8 here; a path that is not UTF-8 has U+FFFD for its bad bytes.

#include "app/drawing_job.h"

#include <string>
#include <string_view>
#include <vector>

namespace zentrav {

// The report's text: direction is "tarn-to-dxf" or "dxf-to-tarn", seconds
// the run's wall time. Ends with a line end.
std::string
reportText(const std::vector<DrawingRecord>& records, std::string_view direction, double seconds);

// The report's file: made under a temporary name beside its path when the
// run starts, so that a report that cannot be written stops the run before
// any drawing is translated, and renamed over the path once written, so a
// reader never sees half a report. A report never committed (a failure, a
// signal) leaves nothing behind.
class ReportFile {
public:
    ReportFile() = default;
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    // False with reason set when the temporary file cannot be made.
    bool open(const std::string& path, std::string& reason);
    // Writes text and puts the file in place; false with reason set when
    // that fails (the temporary file is removed then).
    bool commit(const std::string& text, std::string& reason);

private:
    void discard() noexcept;

    std::string path_{};
    std::string temporary_{}; // empty: none
    int descriptor_ = -1;
};

} // namespace zentrav
