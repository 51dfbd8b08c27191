#pragma once
// The status line of a long scriptable run on a terminal: files done of
// the total, the drawing being read with the percent of its bytes read,
// the rate in source bytes and the time left, on one line of standard
// error that is redrawn in place ("\r" and erase to the end of the line)
// and cleared before any other line is written there and at the end. It
// appears only once the run has taken about half a second, and at most ten
// times a second.

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace zentrav {

// Where the run stands.
struct ProgressState {
    std::int64_t filesDone = 0;
    std::int64_t filesTotal = 0;
    std::string currentName{};    // the earliest drawing being read; empty: none
    int currentPercent = 0;       // of its bytes read, 0..100
    std::uint64_t bytesDone = 0;  // source bytes read, of all drawings
    std::uint64_t bytesTotal = 0; // source bytes of the whole run
};

class ProgressLine {
public:
    // enabled false: the line never appears (standard error is no
    // terminal, or -q). columns: the terminal's width.
    ProgressLine(std::ostream& err, bool enabled, int columns);
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // True when a redraw is due: the run has gone on for half a second and
    // the last redraw is a tenth of a second old.
    bool due() const;
    void draw(const ProgressState& state);
    // Erases the line when it is shown. Never throws.
    void clear() noexcept;
    bool shown() const { return shown_; }

private:
    using Clock = std::chrono::steady_clock;

    std::ostream& err_;
    bool enabled_;
    int columns_;
    Clock::time_point start_;
    Clock::time_point lastDraw_{};
    bool shown_ = false;
};

// The text of the line for state after seconds, at most columns - 1
// characters (the last column is left free, so the terminal never wraps).
std::string progressText(const ProgressState& state, double seconds, int columns);

// The width of the terminal on descriptor, 80 when it cannot be told.
int terminalColumns(int descriptor);

} // namespace zentrav
