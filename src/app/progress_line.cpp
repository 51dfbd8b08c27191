/*
 * Keeps one line of progress up to date on a terminal. A caller asks whether a redraw is due,
 * hands over the current state to be drawn over the previous line, and clears the line before
 * other text is written. The text itself is made by a function that depends only on its arguments,
 * not on the clock or the terminal.
 */
#include "app/progress_line.h"

#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace zentrav {

namespace {

constexpr auto SHOW_AFTER = std::chrono::milliseconds(500);
constexpr auto REDRAW_EVERY = std::chrono::milliseconds(100);
constexpr int DEFAULT_COLUMNS = 80;
// Goes back to the first column and erases to the end of the line, so a shorter text leaves
// nothing of a longer one behind.
constexpr std::string_view ERASE_LINE = "\r\x1b[K";

// "1:05" or "1:02:05".
std::string clockText(double seconds) {
    // Rounded to the nearest second before it is split, so 59.6 gives "1:00" and not "0:60".
    const auto total = static_cast<long>(seconds + 0.5);
    char text[32];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60,
                      total % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    }
    return text;
}

std::string rateText(double bytesPerSecond) {
    char text[32];
    if (bytesPerSecond >= 1e6) {
        std::snprintf(text, sizeof text, "%.1f MB/s", bytesPerSecond / 1e6);
    } else {
        std::snprintf(text, sizeof text, "%.0f kB/s", bytesPerSecond / 1e3);
    }
    return text;
}

} // namespace

std::string progressText(const ProgressState& state, double seconds, int columns) {
    std::string head =
        std::to_string(state.filesDone) + "/" + std::to_string(state.filesTotal) + " files";
    std::string tail;
    if (!state.currentName.empty()) {
        tail += " " + std::to_string(state.currentPercent) + "%";
    }
    // Without time or bytes there is no rate, and the time left below would divide by zero.
    if (seconds > 0 && state.bytesDone > 0) {
        const double rate = static_cast<double>(state.bytesDone) / seconds;
        tail += "  " + rateText(rate);
        if (state.bytesTotal > state.bytesDone) {
            tail += "  " +
                    clockText(static_cast<double>(state.bytesTotal - state.bytesDone) / rate) +
                    " left";
        }
    }
    // The last column stays free, as filling it can make some terminals wrap to a new line, which
    // ERASE_LINE would not clear.
    const std::size_t width = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
    std::string name = state.currentName;
    if (!name.empty()) {
        // The name gives way first: its end, which tells the drawing, stays.
        const std::size_t fixed = head.size() + 2 + tail.size();
        // With room for 20, a name of 30 bytes becomes "..." and its last 17. With room for 3 or
        // less a name that does not fit is left out.
        const std::size_t room = width > fixed ? width - fixed : 0;
        if (name.size() > room) {
            name = room > 3 ? "..." + name.substr(name.size() - (room - 3)) : std::string();
        }
    }
    std::string text = head + (name.empty() ? "" : "  " + name) + tail;
    if (text.size() > width) {
        text.resize(width);
    }
    return text;
}

int terminalColumns(int descriptor) {
    winsize size{};
    if (::ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return DEFAULT_COLUMNS;
}

ProgressLine::ProgressLine(std::ostream& err, bool enabled, int columns)
    : err_(err), enabled_(enabled), columns_(columns), start_(Clock::now()) {}

bool ProgressLine::due() const {
    if (!enabled_) {
        return false;
    }
    const Clock::time_point now = Clock::now();
    // Short runs show nothing at all, and later calls are held to one redraw per interval.
    return now - start_ >= SHOW_AFTER && now - lastDraw_ >= REDRAW_EVERY;
}

void ProgressLine::draw(const ProgressState& state) {
    if (!enabled_) {
        return;
    }
    lastDraw_ = Clock::now();
    const double seconds = std::chrono::duration<double>(lastDraw_ - start_).count();
    err_ << ERASE_LINE << progressText(state, seconds, columns_);
    err_.flush();
    shown_ = true;
}

void ProgressLine::clear() noexcept {
    if (!shown_) {
        return;
    }
    // Reset before writing, so that a failed erase is not tried again.
    shown_ = false;
    try {
        err_ << ERASE_LINE;
        err_.flush();
    } catch (...) {
        // Standard error gone: nothing left to clear.
    }
}

} // namespace zentrav
