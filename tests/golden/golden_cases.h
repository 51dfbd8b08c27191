#pragma once
// What the golden-case runners of both directions share: the case folders
// under a direction's folder, the command line a case's options file makes,
// one run of a translator in a file system in memory (the case's extra files
// put in, the messages collected as "N. text" lines), and the comparison of
// its outputs byte for byte with the expected ones. On a mismatch the first
// differing line is reported and the output is written beside the case as
// `actual` (the messages as `actual.messages`); on a match a stale one is
// removed.

#include "app/command_line.h"
#include "support/shell_fixture.h"

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zentrav {

// The bytes of a file; empty when it does not exist.
std::string readBytes(const std::filesystem::path& path);

// The names of the case folders under casesFolder, in name order; the
// other files there are not cases.
std::vector<std::string> caseNames(const std::filesystem::path& casesFolder);

// A case's name as its test's name.
std::string caseTestName(const testing::TestParamInfo<std::string>& param);

// The command line of a case as the scriptable command line settles it:
// modeOption ("--tarn-to-dxf", "--dxf-to-tarn"), the blank-separated words
// of optionsText, then the source and the target.
CommandLine readCaseCommandLine(std::string_view modeOption,
                                const std::string& optionsText,
                                std::string_view sourceName,
                                std::string_view targetName);

// One translation of a case, set up as the scriptable command line leaves
// it: every file of the folder that is not one of caseFiles put into the
// memory file system under its name, the messages collected, the first
// drawing of a job, the bytes of the source file open under sourceName and
// the target created as targetName.
struct GoldenRun {
    GoldenRun(const std::filesystem::path& folder,
              const std::set<std::string>& caseFiles,
              const std::filesystem::path& source,
              std::string_view sourceName,
              std::string_view targetName);
    GoldenRun(const GoldenRun&) = delete;
    GoldenRun& operator=(const GoldenRun&) = delete;

    // After the translation: it completed, with the entity count of the
    // case's entity_count file (when there is one), the target holding the
    // expected file's bytes (what names the target in the report), the
    // messages those of the case's messages file (none without one), and no
    // work directory left behind.
    void expectOutcome(std::string_view what, const std::filesystem::path& expected);

    std::filesystem::path folder;
    std::string targetName;
    ShellFixture fixture;
    ShellState& shell = fixture.shell;
    std::string messages; // "N. text" a line, as shown
};

} // namespace zentrav
