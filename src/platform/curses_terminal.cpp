// The program's 80 x 25 screen on a real terminal through ncursesw: the
// cells are drawn at the top left in the 16 text-mode colours on black, with
// code page 437 shown as Unicode; keys come back as DOS codes. The terminal
// is restored on every way out, a crash included.

#include "platform/code_page_437.h"
#include "platform/curses_keys.h"
#include "platform/signals.h"
#include "platform/terminal.h"

#define NCURSES_WIDECHAR 1

#include <algorithm>
#include <array>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <deque>
#include <langinfo.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace zentrav {

namespace {

constexpr int ESCAPE_DELAY_MS = 25; // Esc acts at once, escape sequences still arrive whole
constexpr int KEY_WAIT_MS = 100;    // how long a key wait goes without looking at signals
constexpr int COLOUR_COUNT = 16;
constexpr std::uint8_t COLOUR_MASK = 0x0F;
constexpr std::uint8_t BRIGHT = 0x08;

// What the crash handler needs to give the terminal back, prepared while the
// terminal starts: a signal handler may only write() bytes and set the
// terminal modes. This is the one place outside signals.cpp that a handler
// reaches, hence a global; it is written only by the terminal's
// constructor and destructor.
struct CrashRestore {
    volatile std::sig_atomic_t active = 0;
    termios modes{};                  // the terminal modes before the program started
    std::array<char, 512> sequence{}; // leave the full screen, show the cursor, plain text
    std::size_t sequenceLength = 0;
};
CrashRestore crashRestore;

// Called by the crash handler of signals.cpp before it cleans up and lets
// the signal end the process.
extern "C" void restoreTerminalAfterCrash() {
    if (crashRestore.active != 0) {
        crashRestore.active = 0;
        [[maybe_unused]] const ssize_t written =
            ::write(STDOUT_FILENO, crashRestore.sequence.data(), crashRestore.sequenceLength);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &crashRestore.modes);
    }
}

// Appends a terminfo string to the crash sequence, without its "$<n>" padding.
void appendCapability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
        return;
    }
    for (const char* p = value; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            while (*p != '\0' && *p != '>') {
                ++p;
            }
            if (*p == '\0') {
                break;
            }
            continue;
        }
        if (crashRestore.sequenceLength < crashRestore.sequence.size()) {
            crashRestore.sequence[crashRestore.sequenceLength++] = *p;
        }
    }
}

void prepareCrashRestore() {
    crashRestore.sequenceLength = 0;
    for (const char* capability : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
        appendCapability(capability);
    }
    crashRestore.active = 1;
    setCrashTerminalRestore(restoreTerminalAfterCrash);
    installCrashHandlers();
}

void dropCrashRestore() {
    crashRestore.active = 0;
    setCrashTerminalRestore(nullptr);
}

// One short line, so that it fits on the terminal it complains about.
std::string sizeProblem(int columns, int rows) {
    return "terminal too small: " + std::to_string(columns) + " x " + std::to_string(rows) +
           ", needs " + std::to_string(SCREEN_COLUMNS) + " x " + std::to_string(SCREEN_ROWS);
}

bool tooSmall(int columns, int rows) {
    return columns < SCREEN_COLUMNS || rows < SCREEN_ROWS;
}

// The colour index of ncurses for the red-green-blue bits of a text-mode
// colour (text mode has blue in bit 0, ncurses red).
short cursesColour(std::uint8_t colour) {
    return static_cast<short>(((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2));
}

struct Fallback {
    char16_t first;
    char16_t last;
    char acsLetter; // the VT100 line-drawing letter
};
constexpr std::array<Fallback, 31> FALLBACKS = {{
    {u'\u2500', u'\u2500', 'q'}, {u'\u2550', u'\u2550', 'q'}, {u'\u2502', u'\u2502', 'x'},
    {u'\u2551', u'\u2551', 'x'}, {u'\u250C', u'\u250C', 'l'}, {u'\u2552', u'\u2554', 'l'},
    {u'\u2510', u'\u2510', 'k'}, {u'\u2555', u'\u2557', 'k'}, {u'\u2514', u'\u2514', 'm'},
    {u'\u2558', u'\u255A', 'm'}, {u'\u2518', u'\u2518', 'j'}, {u'\u255B', u'\u255D', 'j'},
    {u'\u251C', u'\u251C', 't'}, {u'\u255E', u'\u2560', 't'}, {u'\u2524', u'\u2524', 'u'},
    {u'\u2561', u'\u2563', 'u'}, {u'\u252C', u'\u252C', 'w'}, {u'\u2564', u'\u2566', 'w'},
    {u'\u2534', u'\u2534', 'v'}, {u'\u2567', u'\u2569', 'v'}, {u'\u253C', u'\u253C', 'n'},
    {u'\u256A', u'\u256C', 'n'}, {u'\u2591', u'\u2593', 'a'}, {u'\u2580', u'\u2590', '0'},
    {u'\u25A0', u'\u25A0', '0'}, {u'\u00B0', u'\u00B0', 'f'}, {u'\u00B1', u'\u00B1', 'g'},
    {u'\u2264', u'\u2264', 'y'}, {u'\u2265', u'\u2265', 'z'}, {u'\u03C0', u'\u03C0', '{'},
    {u'\u00A3', u'\u00A3', '}'},
}};

// A stand-in from the terminal's line-drawing set, or an ASCII character,
// for a glyph when the locale cannot show Unicode.
chtype fallbackCharacter(char16_t glyph) {
    if (glyph < 0x7F) {
        return glyph;
    }
    for (const Fallback& fallback : FALLBACKS) {
        if (glyph >= fallback.first && glyph <= fallback.last) {
            return NCURSES_ACS(fallback.acsLetter);
        }
    }
    return glyph == u'\u00A0' ? ' ' : '?';
}

class CursesTerminal : public Terminal {
public:
    CursesTerminal() {
        if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
            throw std::runtime_error("standard input and output must be a terminal");
        }
        // Checked before ncurses takes over the screen, so a terminal that is
        // too small is left as it was.
        winsize size{};
        if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
            tooSmall(size.ws_col, size.ws_row)) {
            throw std::runtime_error(sizeProblem(size.ws_col, size.ws_row));
        }
        chooseLocale();
        ::tcgetattr(STDIN_FILENO, &crashRestore.modes);
        screen_ = newterm(nullptr, stdout, stdin);
        if (screen_ == nullptr) {
            const char* type = std::getenv("TERM");
            throw std::runtime_error("cannot use the terminal of type \"" +
                                     std::string(type != nullptr ? type : "") + "\"");
        }
        set_term(screen_);
        if (tooSmall(COLS, LINES)) {
            const std::string problem = sizeProblem(COLS, LINES);
            endwin();
            delscreen(screen_);
            throw std::runtime_error(problem);
        }
        // cbreak, not raw: Ctrl-C stays a signal, noted by our handler (which
        // replaces the one ncurses installed) and raised at the key wait.
        cbreak();
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        keypad(stdscr, TRUE);
        set_escdelay(ESCAPE_DELAY_MS);
        wtimeout(stdscr, KEY_WAIT_MS);
        curs_set(1);
        setUpColours();
        installInterruptHandlers();
        prepareCrashRestore();
        redraw();
    }

    ~CursesTerminal() override {
        dropCrashRestore();
        endwin();
        delscreen(screen_);
    }

    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    void show(const Screen& screen) override {
        shown_ = screen;
        // A resize while the program works (no key wait to report it) is
        // taken up here, so the counts of a long translation stay readable.
        // ncurses may also take up the new size itself while it refreshes.
        winsize size{};
        if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
            is_term_resized(size.ws_row, size.ws_col)) {
            resizeterm(size.ws_row, size.ws_col);
        }
        if (sizeChanged()) {
            redraw();
        } else if (!tooSmall_) {
            drawScreen();
        }
        if (sizeChanged()) {
            redraw();
        }
    }

    int readKey() override {
        for (;;) {
            throwIfInterrupted();
            if (!pending_.empty()) {
                const int code = pending_.front();
                pending_.pop_front();
                return code;
            }
            wint_t input = 0;
            const int kind = wget_wch(stdscr, &input);
            if (kind == ERR) {
                continue; // no key within the wait, or a signal arrived
            }
            const bool functionKey = kind == KEY_CODE_YES;
            if (functionKey && input == KEY_RESIZE) {
                redraw();
                continue;
            }
            if (tooSmall_) {
                continue; // keys typed at a screen that cannot be seen are dropped
            }
            if (!utf8_ && !functionKey && input >= 0x80 && input <= 0xFF) {
                pending_.push_back(static_cast<int>(input));
                continue;
            }
            for (const int code : mapCursesKey(static_cast<int>(input), functionKey)) {
                pending_.push_back(code);
            }
        }
    }

    void discardTypedKeys() override {
        flushinp();
        pending_.clear();
    }

    bool showsBraille() const override { return utf8_; }

private:
    // Unicode output needs a UTF-8 locale; any other one would also change
    // how bytes above 127 are upper-cased, so the C locale stays then and the
    // screen falls back to line-drawing characters and ASCII.
    void chooseLocale() {
        if (std::setlocale(LC_CTYPE, "") != nullptr &&
            std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) {
            utf8_ = true;
            return;
        }
        std::setlocale(LC_CTYPE, "C");
        utf8_ = false;
    }

    // Pair n + 1 draws text-mode colour n on black. With 16 colours the
    // bright ones are colours of their own; with 8 they are the dark ones in
    // bold.
    void setUpColours() {
        if (!has_colors()) {
            return;
        }
        start_color();
        colours_ = true;
        sixteen_ = COLORS >= COLOUR_COUNT && COLOR_PAIRS > COLOUR_COUNT;
        for (std::uint8_t colour = 0; colour < COLOUR_COUNT; ++colour) {
            const short foreground = static_cast<short>(
                cursesColour(colour) + (sixteen_ && (colour & BRIGHT) != 0 ? 8 : 0));
            init_pair(static_cast<short>(colour + 1), foreground, COLOR_BLACK);
        }
        wbkgdset(stdscr, COLOR_PAIR(LIGHT_GREY + 1) | ' ');
    }

    void cellLook(std::uint8_t colour, attr_t& attributes, short& pair) const {
        colour &= COLOUR_MASK;
        const bool bold = (colour & BRIGHT) != 0 && !sixteen_;
        attributes = bold ? A_BOLD : A_NORMAL;
        pair = 0;
        if (colours_) {
            pair = static_cast<short>((sixteen_ ? colour : (colour & ~BRIGHT)) + 1);
        }
    }

    void drawScreen() {
        for (int row = 1; row <= SCREEN_ROWS; ++row) {
            for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
                const ScreenCell& cell = shown_.at(column, row);
                attr_t attributes = A_NORMAL;
                short pair = 0;
                cellLook(cell.colour, attributes, pair);
                const char32_t glyph = cell.braille ? char32_t{0x2800} + cell.character
                                                    : CP437_TO_UNICODE[cell.character];
                // The bottom right cell reports an error (the cursor cannot
                // move on) but is drawn: results are not checked.
                if (utf8_) {
                    const wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
                    cchar_t drawn{};
                    setcchar(&drawn, text, attributes, pair, nullptr);
                    mvwadd_wch(stdscr, row - 1, column - 1, &drawn);
                } else {
                    mvwaddch(stdscr, row - 1, column - 1,
                             (cell.braille ? chtype{'#'} : fallbackCharacter(static_cast<char16_t>(glyph))) |
                                 attributes |
                                 static_cast<chtype>(COLOR_PAIR(pair)));
                }
            }
        }
        const int cursorRow = std::clamp(shown_.cursorRow, 1, SCREEN_ROWS);
        const int cursorColumn = std::clamp(shown_.cursorColumn, 1, SCREEN_COLUMNS);
        wmove(stdscr, cursorRow - 1, cursorColumn - 1);
        wrefresh(stdscr);
    }

    // After a resize, and at the start: the whole terminal blanked, then the
    // screen at the top left, or one line asking for a larger terminal.
    void redraw() {
        drawnColumns_ = COLS;
        drawnRows_ = LINES;
        tooSmall_ = tooSmall(COLS, LINES);
        werase(stdscr);
        if (tooSmall_) {
            const std::string ask = "Please enlarge the terminal to " +
                                    std::to_string(SCREEN_COLUMNS) + " x " +
                                    std::to_string(SCREEN_ROWS) + " (now " + std::to_string(COLS) +
                                    " x " + std::to_string(LINES) + ")";
            mvwaddnstr(stdscr, 0, 0, ask.c_str(), COLS);
            wrefresh(stdscr);
            return;
        }
        drawScreen();
    }

    bool sizeChanged() const { return COLS != drawnColumns_ || LINES != drawnRows_; }

    SCREEN* screen_ = nullptr;
    Screen shown_;            // the screen as last shown, redrawn after a resize
    std::deque<int> pending_; // codes of a key not yet returned (the scan code after 0)
    bool utf8_ = false;       // the locale shows Unicode
    bool colours_ = false;    // the terminal has colours
    bool sixteen_ = false;    // ... and 16 of them
    bool tooSmall_ = false;   // the terminal is now smaller than the screen
    int drawnColumns_ = 0;    // terminal size at the last redraw
    int drawnRows_ = 0;
};

} // namespace

std::unique_ptr<Terminal> makeCursesTerminal() {
    return std::make_unique<CursesTerminal>();
}

} // namespace zentrav
