// The real program on a real terminal: zentrav runs in a detached tmux
// session of 80 x 25, the test reads the pane as a person would see it,
// presses E at the main menu and checks that the program ends with status 0
// and leaves the terminal as it found it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (const char character : text) {
        if (character == '\'') {
            result += "'\\''";
        } else {
            result += character;
        }
    }
    return result + "'";
}

// The standard output of a shell command.
std::string outputOf(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, count);
    }
    pclose(pipe);
    return output;
}

std::string fileText(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A tmux server of its own (a private socket), so the test never touches a
// tmux the user runs; killed at the end.
class TmuxSession {
public:
    TmuxSession() : tmux_("tmux -L zentrav-test-" + std::to_string(getpid()) + " -f /dev/null ") {}
    ~TmuxSession() { std::system((tmux_ + "kill-server >/dev/null 2>&1").c_str()); }

    bool start(const std::string& shellCommand) {
        return std::system((tmux_ + "new-session -d -x 80 -y 25 -s main " + quoted(shellCommand))
                               .c_str()) == 0;
    }
    std::string capture() { return outputOf(tmux_ + "capture-pane -p -t main"); }
    std::string display(const std::string& format) {
        std::string text = outputOf(tmux_ + "display-message -p -t main " + quoted(format));
        while (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        return text;
    }
    void sendKeys(const std::string& keys) {
        std::system((tmux_ + "send-keys -t main " + keys).c_str());
    }

private:
    std::string tmux_;
};

// Polls until condition holds or about ten seconds have passed.
template <typename Condition> bool eventually(Condition condition) {
    for (int i = 0; i < 200; ++i) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

// Line n (1-based) of a captured pane, trailing blanks removed.
std::string line(const std::string& pane, int n) {
    std::istringstream lines(pane);
    std::string text;
    for (int i = 0; i < n && std::getline(lines, text); ++i) {
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

TEST(RealTerminal, ShowsTheMainMenuAndExitsWithEAndTheTerminalRestored) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "tmux is not installed";
    }
    char pattern[] = "/tmp/zentrav-terminal-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path directory = pattern;

    // The pane's shell notes the terminal settings before and after the
    // program and its exit status, then stays so the pane can be read.
    const std::string script = "cd " + quoted(directory.string()) + " && stty -g > before && " +
                               quoted(ZENTRAV_BINARY) +
                               "; echo $? > status; stty -g > after; echo AFTER-EXIT; sleep 60";
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(script));
    ASSERT_EQ(tmux.display("#{pane_width}x#{pane_height}"), "80x25");

    std::string pane;
    ASSERT_TRUE(eventually([&] {
        pane = tmux.capture();
        return pane.find("Your choice:") != std::string::npos;
    })) << "no main menu; the pane shows:\n"
        << pane;
    EXPECT_EQ(line(pane, 5),
              "       ZENTRAV \\zen-trav\\  n 1: a process of transforming CAD data from one");
    EXPECT_EQ(line(pane, 6),
              "         format into another.  2: an inexplicable or mysterious transmuting");
    EXPECT_EQ(line(pane, 10), "       ZENTRAV offers:");
    EXPECT_EQ(line(pane, 12), "         A - TARN to DXF translation.");
    EXPECT_EQ(line(pane, 13), "         B - DXF to TARN translation.");
    EXPECT_EQ(line(pane, 15), "         E - Exit to DOS.");
    EXPECT_EQ(line(pane, 17), "       Your choice:");
    EXPECT_EQ(line(pane, 24), "ZENTRAV 3.1  TARN <-> DXF translator");
    EXPECT_EQ(tmux.display("#{alternate_on}"), "1") << "the program draws on the alternate screen";

    tmux.sendKeys("E");
    ASSERT_TRUE(eventually([&] { return fs::exists(directory / "after"); }))
        << "the program did not end after E; the pane shows:\n"
        << tmux.capture();
    ASSERT_TRUE(eventually([&] { return tmux.capture().find("AFTER-EXIT") != std::string::npos; }));

    EXPECT_EQ(fileText(directory / "status"), "0\n");
    EXPECT_EQ(fileText(directory / "after"), fileText(directory / "before"))
        << "the terminal's settings were not restored";
    EXPECT_EQ(tmux.display("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.display("#{cursor_flag}"), "1") << "the cursor stayed hidden";
    pane = tmux.capture();
    EXPECT_EQ(pane.find("ZENTRAV offers:"), std::string::npos) << pane;
    fs::remove_all(directory);
}

// A drawing large enough that its first pass takes a while: as soon as the
// dialog ends, window 3 says "Executing: Pass1" for the whole pass; a key
// typed meanwhile does not answer the blend question that follows it;
// Ctrl-C there ends the program with status 130 and leaves the older
// target as it was and nothing else.
TEST(RealTerminal, ShowsTheFirstPassAtOnceAndDropsKeysTypedDuringIt) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "tmux is not installed";
    }
    char pattern[] = "/tmp/zentrav-terminal-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path directory = pattern;
    const fs::path work = directory / "work";
    fs::create_directory(work);
    {
        std::ofstream drawing(work / "PART1.TRN", std::ios::binary);
        // Circles are the slowest statements of a first pass, which
        // dissects each into chord points for the drawing's extents.
        drawing << "TEXT 0,0,\"A\"\r\n";
        const std::string circle = "CIRCLE 5,5,0,2\r\n";
        std::string block;
        for (int i = 0; i < 1000; ++i) {
            block += circle;
        }
        for (int i = 0; i < 150; ++i) {
            drawing << block;
        }
        std::ofstream old(work / "OUT.DXF", std::ios::binary);
        old << "an older translation\r\n";
    }
    const std::string script = "cd " + quoted(work.string()) + " && " + quoted(ZENTRAV_BINARY) +
                               " A PART1 OUT; echo $? > ../status; sleep 60";
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(script));
    std::string pane;
    ASSERT_TRUE(eventually([&] {
        pane = tmux.capture();
        return pane.find("For which AutoCAD DXF version is") != std::string::npos;
    })) << pane;
    // Version D: version, polylines, arcs, view text, view drawing.
    for (int i = 0; i < 4; ++i) {
        tmux.sendKeys("Enter");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(eventually(
        [&] { return tmux.capture().find("drawing entities (Y/N)?") != std::string::npos; }));
    tmux.sendKeys("Enter");
    EXPECT_TRUE(eventually([&] {
        pane = tmux.capture();
        return line(pane, 14) == "Executing: Pass1";
    })) << pane;
    EXPECT_EQ(pane.find("drawing entities (Y/N)?"), std::string::npos) << pane;
    tmux.sendKeys("C"); // typed while the pass runs

    bool asked = false;
    for (int i = 0; i < 2400 && !asked; ++i) { // a slow (sanitizer) build takes a while
        pane = tmux.capture();
        asked = pane.find("Enter your choice (A-B-C): [A]") != std::string::npos;
        if (!asked) {
            EXPECT_EQ(line(pane, 14), "Executing: Pass1") << pane;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ASSERT_TRUE(asked) << pane;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    pane = tmux.capture();
    EXPECT_NE(pane.find("Text and Graphics Blend"), std::string::npos)
        << "the key typed during the pass answered the question:\n"
        << pane;

    tmux.sendKeys("C-c");
    ASSERT_TRUE(eventually([&] { return fileText(directory / "status") == "130\n"; }))
        << tmux.capture();
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"OUT.DXF", "PART1.TRN"}));
    EXPECT_TRUE(fileText(work / "OUT.DXF") == "an older translation\r\n")
        << "the older target was replaced";
    fs::remove_all(directory);
}

} // namespace
