/*
 * Runs parseCommandLine and runShell with fake translators, so that the shell's handling of a job
 * can be checked without translating anything. A test prepares files and keys, and runShell opens
 * source and target and calls the fake, which records what it was given and ends the job as its
 * scripted Outcome says. The checks then look at the recorded jobs, the screens shown, the keys
 * consumed and the files left behind. An entityCount still at -1 after the call marks a job that
 * did not complete, and such a job gets no summary.
 */
#include "platform/fatal_io_error.h"
#include "shell/main_loop.h"
#include "shell/messages.h"
#include "shell_rig.h"

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

namespace zentrav {
namespace {

// How a fake translator ends a job.
enum class Outcome {
    Complete,        // closes both files, counts 7 entities
    ReportProblem,   // reports message 5, then completes
    CancelTarnToDxf, // Esc in the options dialog: both files left open
    CancelDxfToTarn, // Esc in the options dialog: target closed and deleted
    NoEntities,      // a DXF file without ENTITIES: both closed, count stays -1
    FailWrite,       // a write to the target fails
    FailClose,       // the target's last block fails when it is closed
    Interrupt,       // a signal arrives during the translation
    DropKinds,       // completes, having left out two MESH entities
};

// What a translator found when it was called.
struct JobSeen {
    // The defaults only fill a record until translate() sets every field by position, so the order
    // of the fields here must match the braces there.
    char menuChoice = '?';
    std::int32_t jobCounter = 0;
    std::int32_t entityCount = 0; // on entry
    bool sourceOpen = false;
    bool targetOpen = false;
    std::string source;    // as opened
    std::string target;    // the name the target takes when complete
    std::string temporary; // the name it is written under
};

// Translators that record the job contract and end as scripted (the last
// outcome repeats for further jobs).
struct FakeTranslators {
    // Must hold at least one entry, because translate() subtracts 1 from the smaller of the two
    // sizes to get its index.
    std::vector<Outcome> outcomes{Outcome::Complete};
    std::vector<JobSeen> jobs;

    void translate(ShellState& shell) {
        // The names differ on purpose: pendingTarget holds the name the user asked for, while
        // targetText is open under the temporary one. Everything is recorded before the outcome
        // changes any of it.
        jobs.push_back({shell.menuChoice, shell.jobCounter, shell.entityCount,
                        shell.sourceText.isOpen(), shell.targetText.isOpen(),
                        shell.sourceText.name(), shell.pendingTarget.name,
                        shell.targetText.name()});
        // The current job is already in the list, so job 1 takes index 0. With two outcomes, jobs
        // 1, 2 and 3 take entries 0, 1 and 1.
        const Outcome outcome = outcomes[std::min(jobs.size(), outcomes.size()) - 1];
        switch (outcome) {
        case Outcome::ReportProblem:
            reportMessage(shell, 5, "FOO", " ");
            [[fallthrough]];
        case Outcome::Complete:
            shell.targetText.writeLine("0");
            shell.sourceText.close();
            shell.targetText.close();
            shell.entityCount = 7;
            return;
        // Returns with both files open and the count at -1, which leaves the closing to the shell.
        case Outcome::CancelTarnToDxf:
            return;
        // The name removed is the temporary one, and the source stays open. The shell therefore
        // meets a job whose temporary file is already gone.
        case Outcome::CancelDxfToTarn: {
            const std::string target = shell.targetText.name();
            shell.targetText.close();
            shell.files.remove(target);
            return;
        }
        // Both files are closed just as after a complete job, and the target even holds a line.
        // Only the count left at -1 tells the two apart.
        case Outcome::NoEntities:
            shell.targetText.writeLine("VIEW    1");
            shell.sourceText.close();
            shell.targetText.close();
            return;
        case Outcome::FailWrite:
            shell.targetText.writeLine("0");
            throw FatalIoError("write", shell.targetText.name(), "No space left on device");
        // Takes the same steps as a complete job. The failure has to come from the file system, so
        // a test using this outcome must also call failClose for the temporary name.
        case Outcome::FailClose:
            shell.targetText.writeLine("0");
            shell.sourceText.close();
            shell.targetText.close();
            shell.entityCount = 7;
            return;
        // Leaves both files open and a line written, as a signal in the middle of a job would.
        case Outcome::Interrupt:
            shell.targetText.writeLine("0");
            throw Interrupted{2};
        case Outcome::DropKinds:
            shell.droppedKinds.emplace_back("MESH", 2);
            shell.targetText.writeLine("0");
            shell.sourceText.close();
            shell.targetText.close();
            shell.entityCount = 7;
            return;
        }
    }

    // Both directions run the same function, so a test tells them apart by the recorded
    // menuChoice. The lambdas hold a pointer to this object, which must outlive the returned
    // Translators.
    Translators translators() {
        return {[this](ShellState& shell) { translate(shell); },
                [this](ShellState& shell) { translate(shell); }};
    }
};

// Each text stands for one screen. It serves to count how often that screen appeared, or how many
// keys were read while it was showing.
constexpr std::string_view ABOUT = "PLEASE NOTE:";
constexpr std::string_view MENU = "ZENTRAV offers:";
constexpr std::string_view SUMMARY = "Translation complete.";

TEST(ParseCommandLine, SplitsTheRequestAndTheNames) {
    struct Case {
        std::string_view name;
        std::vector<std::string> parameters;
        char menuChoice;
        // 0 when the request names a job and -1 when it does not; runShell has raised it to 1 by
        // the time the first translator is called.
        std::int32_t jobCounter;
        std::string source;
        std::string target;
    };
    // The rows behave as if the parameters were joined with '/', stripped of blanks, put in upper
    // case, cut to 79 characters and split again at '/'. The request is the first letter of the
    // first field, so BACK counts as B, while "A PART1 PART1X" in one parameter becomes a single
    // field and gives no names. In the last row "A/" takes 2 of the 79 characters and leaves 77
    // for the source.
    const Case cases[] = {
        {"none", {}, '?', -1, "", ""},
        {"joined", {"A/PART1/PART1X"}, 'A', 0, "PART1", "PART1X"},
        {"separate", {"A", "PART1", "PART1X"}, 'A', 0, "PART1", "PART1X"},
        {"lower case", {"a", "part1", "part1x"}, 'A', 0, "PART1", "PART1X"},
        {"request alone", {"B"}, 'B', 0, "", ""},
        {"other request", {"X", "PART1", "PART1X"}, '?', -1, "PART1", "PART1X"},
        {"empty request", {"/PART1"}, '?', -1, "PART1", ""},
        {"request word", {"BACK", "PART1"}, 'B', 0, "PART1", ""},
        {"blanks removed", {"A PART1 PART1X"}, 'A', 0, "", ""},
        {"blanks inside a name", {"a", " dwg\\part 1 "}, 'A', 0, "DWG\\PART1", ""},
        {"further fields ignored", {"A", "P1", "P2", "P3"}, 'A', 0, "P1", "P2"},
        {"cut to 79", {"A", std::string(100, 'x')}, 'A', 0, std::string(77, 'X'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellRig rig;
        // Old names are set first so that rows expecting an empty name prove that parsing clears
        // the fields rather than leaving them alone.
        rig.shell.sourceName = "OLD";
        rig.shell.targetName = "OLD";
        parseCommandLine(rig.shell, c.parameters);
        EXPECT_EQ(rig.shell.menuChoice, c.menuChoice);
        EXPECT_EQ(rig.shell.jobCounter, c.jobCounter);
        EXPECT_EQ(rig.shell.sourceName, c.source);
        EXPECT_EQ(rig.shell.targetName, c.target);
    }
}

TEST(RunShell, CommandLineRequestRunsTheJobWithoutMenuOrAboutScreen) {
    const std::vector<std::string> forms[] = {
        {"A/PART1/PART1X"}, {"A", "PART1", "PART1X"}, {"a", "part1", "part1x"}};
    for (const std::vector<std::string>& parameters : forms) {
        SCOPED_TRACE(parameters[0]);
        ShellRig rig;
        FakeTranslators fake;
        rig.files.putFile("PART1.TRN", "LINE 0,0,0,1,1,0\r\n");
        // The blank dismisses the summary and E leaves the menu that follows. With no key for a
        // first menu or an about screen, showing either would upset the run.
        rig.terminal.script({" ", "E"});
        EXPECT_EQ(runShell(rig.shell, fake.translators(), parameters), 0);
        ASSERT_EQ(fake.jobs.size(), 1u);
        const JobSeen& job = fake.jobs[0];
        EXPECT_EQ(job.menuChoice, 'A');
        EXPECT_EQ(job.jobCounter, 1);
        EXPECT_EQ(job.entityCount, -1);
        EXPECT_TRUE(job.sourceOpen);
        EXPECT_TRUE(job.targetOpen);
        EXPECT_EQ(job.source, "PART1.TRN");
        EXPECT_EQ(job.target, "PART1X.DXF");
        EXPECT_EQ(rig.terminal.appearances(ABOUT), 0);
        EXPECT_EQ(rig.terminal.keysReadOn(SUMMARY), 1);
        EXPECT_EQ(rig.terminal.appearances(MENU), 1); // after the job
        // The single line written by the fake, with the CR LF that writeLine adds.
        EXPECT_EQ(rig.files.fileBytes("PART1X.DXF"), "0\r\n");
        EXPECT_EQ(rig.terminal.keysLeft(), 0u);
    }
}

TEST(RunShell, RequestAloneAsksForBothNames) {
    ShellRig rig;
    FakeTranslators fake;
    rig.files.putFile("PART1.DXF", "");
    // Here the target is typed in full, then come the summary and the menu. The extensions are
    // left out and must be added according to the direction: DXF for the source and TRN for the
    // target of request B.
    rig.terminal.script({"part1", KEY_ENTER, "part1x", KEY_ENTER, " ", "E"});
    runShell(rig.shell, fake.translators(), {"B"});
    ASSERT_EQ(fake.jobs.size(), 1u);
    EXPECT_EQ(fake.jobs[0].menuChoice, 'B');
    EXPECT_EQ(fake.jobs[0].source, "PART1.DXF");
    EXPECT_EQ(fake.jobs[0].target, "PART1X.TRN");
    EXPECT_EQ(rig.terminal.appearances(ABOUT), 0);
    EXPECT_EQ(rig.terminal.keysLeft(), 0u);
}

TEST(RunShell, OtherRequestShowsTheMenuAndThenUsesTheNames) {
    ShellRig rig;
    FakeTranslators fake;
    rig.files.putFile("PART1.TRN", "");
    rig.terminal.script({"a", " ", " ", "E"}); // menu, about screen, summary, menu
    // X is no valid request, so the menu comes first, but the names are kept. The script has no
    // keys for name prompts, so choosing a must lead straight to the job.
    runShell(rig.shell, fake.translators(), {"X", "PART1", "PART1X"});
    ASSERT_EQ(fake.jobs.size(), 1u);
    EXPECT_EQ(fake.jobs[0].source, "PART1.TRN");
    EXPECT_EQ(fake.jobs[0].target, "PART1X.DXF");
    EXPECT_EQ(rig.terminal.appearances(MENU), 2);
    EXPECT_EQ(rig.terminal.appearances(ABOUT), 1);
    EXPECT_EQ(rig.terminal.keysLeft(), 0u);
}

TEST(RunShell, MenuTakesLowerCaseKeysAndShowsTheAboutScreenOncePerRun) {
    ShellRig rig;
    FakeTranslators fake;
    rig.files.putFile("PART1.TRN", "");
    rig.files.putFile("PART1.DXF", "");
    // The menu ignores q, 1 and Enter and takes b. The blank ends the about screen, part1 answers
    // the source prompt, and the second Enter accepts the default target, PART1 with the other
    // extension. The second round has one blank less because the about screen does not come again.
    rig.terminal.script({"q", "1", KEY_ENTER, "b", " ", "part1", KEY_ENTER, KEY_ENTER, " ", "a",
                         "part1", KEY_ENTER, KEY_ENTER, " ", "e"});
    EXPECT_EQ(runShell(rig.shell, fake.translators(), {}), 0);
    ASSERT_EQ(fake.jobs.size(), 2u);
    EXPECT_EQ(fake.jobs[0].menuChoice, 'B');
    EXPECT_EQ(fake.jobs[0].target, "PART1.TRN");
    EXPECT_EQ(fake.jobs[1].menuChoice, 'A');
    EXPECT_EQ(fake.jobs[1].target, "PART1.DXF");
    for (const JobSeen& job : fake.jobs) {
        // Two jobs chosen one after the other at the menu are separate runs of one job, so the
        // counter starts again at 1 instead of reaching 2.
        EXPECT_EQ(job.jobCounter, 1);
        EXPECT_EQ(job.entityCount, -1);
    }
    EXPECT_EQ(rig.terminal.appearances(ABOUT), 1);
    // Shown at the start and after each of the two jobs. Keys the menu ignores do not count as a
    // new appearance.
    EXPECT_EQ(rig.terminal.appearances(MENU), 3);
    EXPECT_EQ(rig.terminal.keysReadOn(SUMMARY), 2);
    EXPECT_EQ(rig.terminal.keysLeft(), 0u);
}

TEST(RunShell, AFunctionOrCursorKeyIsOneKeyPressAtEveryWait) {
    // F7 and F8 send the scan codes 65 and 66, the codes of A and B; the
    // cursor keys send H, K, M and P. None of them may choose at the menu,
    // and a key that ends a wait must not type into the next prompt.
    constexpr int SCAN_F7 = SCAN_F1 + 6;
    constexpr int SCAN_F8 = SCAN_F1 + 7;
    ShellRig rig;
    FakeTranslators fake;
    rig.files.putFile("PART1.TRN", "");
    // PART9 does not exist, so a listing follows; the second Enter after part9 accepts its default
    // pattern and the right arrow ends its page. If an extended key counted as two, its second
    // half would land in the next prompt, and the names read there would be wrong.
    rig.terminal.script({extendedKey(SCAN_F7), extendedKey(SCAN_F8), "a",
                         extendedKey(SCAN_UP), // the about screen
                         "part9", KEY_ENTER, KEY_ENTER,
                         extendedKey(SCAN_RIGHT), // the listing's last page
                         "part1", KEY_ENTER, KEY_ENTER,
                         extendedKey(SCAN_F7), // the summary
                         "e"});
    EXPECT_EQ(runShell(rig.shell, fake.translators(), {}), 0);
    ASSERT_EQ(fake.jobs.size(), 1u);
    EXPECT_EQ(fake.jobs[0].source, "PART1.TRN");
    EXPECT_EQ(rig.terminal.appearances("1. File PART9.TRN not found"), 1);
    EXPECT_EQ(rig.terminal.appearances(MENU), 2);
    EXPECT_EQ(rig.terminal.keysLeft(), 0u);
}

TEST(RunShell, EnterOnAnEmptySourcePromptRunsABatchOverEveryDrawing) {
    ShellRig rig;
    FakeTranslators fake;
    // X.DXF has the wrong extension and P4.TRN.BAK merely contains .TRN, so neither may join the
    // batch, while the lower case p2.trn must.
    for (const char* name : {"P3.TRN", "P1.TRN", "p2.trn", "X.DXF", "P4.TRN.BAK"}) {
        rig.files.putFile(name, "");
    }
    // After the about screen, the first Enter takes the default pattern as source and the second
    // the default target. Three blanks then dismiss one summary per job.
    rig.terminal.script({"a", " ", KEY_ENTER, KEY_ENTER, " ", " ", " ", "e"});
    runShell(rig.shell, fake.translators(), {});
    ASSERT_EQ(fake.jobs.size(), 3u);
    // Names are taken in byte order, where capital P comes before small p, so p2 is last. The
    // target keeps the case of the name and gets an upper case extension.
    const std::string_view sources[] = {"P1.TRN", "P3.TRN", "p2.trn"};
    const std::string_view targets[] = {"P1.DXF", "P3.DXF", "p2.DXF"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // A batch runs under a letter of its own: choosing A becomes C here, and choosing B
        // becomes D in the next test.
        EXPECT_EQ(fake.jobs[i].menuChoice, 'C');
        EXPECT_EQ(fake.jobs[i].jobCounter, static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(fake.jobs[i].entityCount, -1);
        EXPECT_TRUE(fake.jobs[i].sourceOpen);
        EXPECT_TRUE(fake.jobs[i].targetOpen);
        EXPECT_EQ(fake.jobs[i].source, sources[i]);
        EXPECT_EQ(fake.jobs[i].target, targets[i]);
        EXPECT_TRUE(rig.files.exists(targets[i]));
    }
    EXPECT_EQ(rig.terminal.keysReadOn(SUMMARY), 3);
    EXPECT_EQ(rig.terminal.appearances(MENU), 2); // before and after the batch
    EXPECT_EQ(rig.terminal.appearances("Target file name:"), 1);
    // Were the mode still set, the next choice at the menu would be taken for part of this batch.
    EXPECT_FALSE(rig.shell.batchMode);
    EXPECT_EQ(rig.terminal.keysLeft(), 0u);
}

TEST(RunShell, EachJobOfABatchStartsWithoutProblems) {
    ShellRig rig;
    FakeTranslators fake;
    // Only the first job reports a message, so anything seen at the second summary would have been
    // carried over from it.
    fake.outcomes = {Outcome::ReportProblem, Outcome::Complete};
    rig.files.putFile("P1.DXF", "");
    rig.files.putFile("P2.DXF", "");
    // The one blank at the end dismisses the first summary. The second finds no key and throws,
    // which freezes the screen and the shell state for the checks below.
    rig.terminal.script({"b", " ", "p*", KEY_ENTER, KEY_ENTER, " "});
    EXPECT_THROW(runShell(rig.shell, fake.translators(), {}), ScriptExhausted);
    // Stopped at the second summary: the first job's message is gone, the
    // second job reported none.
    EXPECT_EQ(rig.terminal.keysReadOn(SUMMARY), 2);
    // The expected text is 24 characters and a newline, hence the 25.
    EXPECT_EQ(rig.errorWindow().substr(0, 25), "No problems encountered.\n");
    EXPECT_EQ(rig.shell.problemCount, 0);
    EXPECT_EQ(rig.shell.messageRow, 1);
    ASSERT_EQ(fake.jobs.size(), 2u);
    EXPECT_EQ(fake.jobs[1].menuChoice, 'D');
}

// The summary names the kinds its own job left out, and a later job of the
// batch that left none out shows none.
TEST(RunShell, TheSummaryNamesOnlyTheKindsItsOwnJobLeftOut) {
    ShellRig rig;
    FakeTranslators fake;
    // Two MESH entities are left out by the first job and nothing by the second, so a list that is
    // not emptied between jobs would show up in the second summary.
    fake.outcomes = {Outcome::DropKinds, Outcome::Complete};
    rig.files.putFile("P1.DXF", "");
    rig.files.putFile("P2.DXF", "");
    rig.terminal.script({"b", " ", "p*", KEY_ENTER, KEY_ENTER, " "});
    EXPECT_THROW(runShell(rig.shell, fake.translators(), {}), ScriptExhausted);
    EXPECT_EQ(rig.terminal.keysReadOn(SUMMARY), 2);
    EXPECT_EQ(rig.terminal.keysReadOn("Left out: MESH 2"), 1);
    // One hit over two summaries means that the second has no such line at all, not merely a
    // different kind in it.
    EXPECT_EQ(rig.terminal.keysReadOn("Left out:"), 1);
    EXPECT_TRUE(rig.shell.droppedKinds.empty());
}

// Keys pressed while a translation ran do not dismiss its summary unseen.
TEST(RunShell, KeysTypedDuringATranslationDoNotDismissItsSummary) {
    ShellRig rig;
    FakeTranslators fake;
    rig.files.putFile("PART1.TRN", "");
    // If they were not discarded, x would dismiss the summary and E would leave the program from
    // the menu, with the result never seen. The blank and the e are the keys that really do this.
    rig.terminal.script({typedAhead("xE"), " ", "e"});
    EXPECT_EQ(runShell(rig.shell, fake.translators(), {"A", "PART1", "PART1X"}), 0);
    EXPECT_EQ(rig.terminal.keysDiscarded(), 2u);
    EXPECT_EQ(rig.terminal.keysReadOn(SUMMARY), 1);
    EXPECT_EQ(rig.terminal.keysReadOn(MENU), 1);
    EXPECT_EQ(rig.terminal.keysLeft(), 0u);
}

// A translation that does not complete leaves no target behind: an older
// target of that name stays byte for byte, and no empty or partial file
// appears.
TEST(RunShell, IncompleteTranslationShowsNoSummaryAndLeavesTheOldTarget) {
    struct Case {
        std::string_view name;
        Outcome outcome;
        const char* menuKey;
        std::string_view source;
        std::string_view target;
    };
    // The three rows leave the files in different states: both open, only the source open, and
    // both closed. All must end the same way.
    const Case cases[] = {
        {"TARN to DXF cancelled", Outcome::CancelTarnToDxf, "a", "PART1.TRN", "PART1.DXF"},
        {"DXF to TARN cancelled", Outcome::CancelDxfToTarn, "b", "PART1.DXF", "PART1.TRN"},
        {"DXF without ENTITIES", Outcome::NoEntities, "b", "PART1.DXF", "PART1.TRN"},
    };
    for (const bool oldTarget : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (oldTarget ? ", over an older target" : ""));
            ShellRig rig;
            FakeTranslators fake;
            fake.outcomes = {c.outcome};
            rig.files.putFile(c.source, "");
            std::vector<std::string> expectedFiles{"/" + std::string(c.source)};
            if (oldTarget) {
                rig.files.putFile(c.target, "an older translation\r\n");
                // allFiles() returns sorted names. For the first row the target PART1.DXF comes
                // before the source PART1.TRN, so the expected list has to be sorted as well.
                expectedFiles.push_back("/" + std::string(c.target));
                std::sort(expectedFiles.begin(), expectedFiles.end());
            }
            // There is no key for a summary. If one appeared it would swallow the e, and the menu
            // would then run out of keys.
            rig.terminal.script({c.menuKey, " ", "part1", KEY_ENTER, KEY_ENTER, "e"});
            EXPECT_EQ(runShell(rig.shell, fake.translators(), {}), 0);
            ASSERT_EQ(fake.jobs.size(), 1u);
            EXPECT_EQ(fake.jobs[0].target, c.target);
            EXPECT_EQ(rig.terminal.keysReadOn(SUMMARY), 0);
            EXPECT_EQ(rig.terminal.appearances(MENU), 2);
            // The translator may return with files open, so closing them is up to the shell
            // whatever the outcome.
            EXPECT_FALSE(rig.shell.sourceText.isOpen());
            EXPECT_FALSE(rig.shell.targetText.isOpen());
            EXPECT_EQ(rig.files.allFiles(), expectedFiles);
            if (oldTarget) {
                EXPECT_EQ(rig.files.fileBytes(c.target), "an older translation\r\n");
            }
            EXPECT_EQ(rig.terminal.keysLeft(), 0u);
        }
    }
}

// A completed translation replaces an older target; until then the target
// is written under a temporary name beside it.
TEST(RunShell, CompletedTranslationPutsItsTargetInPlace) {
    ShellRig rig;
    FakeTranslators fake;
    rig.files.putFile("DWG/PART1.TRN", "");
    rig.files.putFile("OUT/PART1X.DXF", "an older translation\r\n");
    rig.terminal.script({" ", "E"});
    // DOS separators in the names must reach the files stored above with forward slashes, while
    // the target name itself is kept as it was typed.
    EXPECT_EQ(runShell(rig.shell, fake.translators(), {"A", "DWG\\PART1", "OUT\\PART1X"}), 0);
    ASSERT_EQ(fake.jobs.size(), 1u);
    EXPECT_EQ(fake.jobs[0].target, "OUT\\PART1X.DXF");
    // The temporary file lies in OUT, the directory of the target, and not in that of the source,
    // so putting it in place is a rename within one directory.
    EXPECT_TRUE(fake.jobs[0].temporary.starts_with("/OUT/.zentrav-")) << fake.jobs[0].temporary;
    EXPECT_EQ(rig.files.fileBytes("OUT/PART1X.DXF"), "0\r\n");
    // The full list shows that the temporary name is gone as well, not just that the target has
    // new contents.
    EXPECT_EQ(rig.files.allFiles(),
              (std::vector<std::string>{"/DWG/PART1.TRN", "/OUT/PART1X.DXF"}));
    EXPECT_EQ(rig.shell.pendingTarget.temporaryName, "");
}

// A completed target that cannot be put in place is a failure of the run,
// named after the target; the older target stays.
TEST(RunShell, TargetThatCannotBePutInPlaceIsFatal) {
    ShellRig rig;
    FakeTranslators fake;
    rig.files.putFile("PART1.TRN", "");
    rig.files.putFile("PART1X.DXF", "OLD");
    // The translation itself completes, and only the last step fails. No keys are scripted, so a
    // summary shown before the rename would end in ScriptExhausted instead of the expected error.
    rig.files.failRename("PART1X.DXF");
    try {
        runShell(rig.shell, fake.translators(), {"A", "PART1", "PART1X"});
        ADD_FAILURE() << "no FatalIoError";
    } catch (const FatalIoError& error) {
        EXPECT_EQ(error.operation, "rename");
        EXPECT_EQ(error.file, "PART1X.DXF");
    }
    // The temporary file must be cleared away even though it was complete, and the older target
    // must keep its bytes.
    EXPECT_EQ(rig.files.allFiles(), (std::vector<std::string>{"/PART1.TRN", "/PART1X.DXF"}));
    EXPECT_EQ(rig.files.fileBytes("PART1X.DXF"), "OLD");
}

// A translation that a failure or a signal ends leaves no target (an older
// one stays) and no CTRL.VAR.
TEST(RunShell, TargetOfATranslationEndedByAFailureOrASignalIsRemoved) {
    struct Case {
        std::string_view name;
        Outcome outcome;
        std::vector<std::string> commandLine;
        std::string_view source;
        std::string_view target;
    };
    const Case cases[] = {
        {"a failed write", Outcome::FailWrite, {"A", "PART1", "PART1X"}, "PART1.TRN", "PART1X.DXF"},
        {"the last block of the target fails as it is closed",
         Outcome::FailClose,
         {"A", "PART1", "PART1X"},
         "PART1.TRN",
         "PART1X.DXF"},
        {"a signal", Outcome::Interrupt, {"B", "PART1", "PART1X"}, "PART1.DXF", "PART1X.TRN"},
    };
    for (const Case& c : cases) {
        for (const bool oldTarget : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (oldTarget ? ", over an older target" : ""));
            ShellRig rig;
            FakeTranslators fake;
            fake.outcomes = {c.outcome};
            rig.files.putFile(c.source, "");
            if (oldTarget) {
                rig.files.putFile(c.target, "OLD");
            }
            // Set for every row, not just for the failing close: after a failed write or a signal,
            // closing the temporary file fails too, and it must still be removed. The pattern
            // matches the lower case .zentrav- names regardless of case.
            rig.files.failClose("/.ZENTRAV-*");
            rig.files.putFile("CTRL.VAR", "D\r\n"); // of this run's dialog
            try {
                runShell(rig.shell, fake.translators(), c.commandLine);
                ADD_FAILURE() << "the run went on";
            } catch (const FatalIoError& error) {
                EXPECT_EQ(error.file, c.target); // not the temporary name
            } catch (const Interrupted&) {
                // A signal must pass through runShell as Interrupted, and no other row may end
                // this way.
                EXPECT_EQ(c.outcome, Outcome::Interrupt);
            }
            // fileBytes() gives no value for a file that does not exist, which tells a missing
            // target from an empty one.
            EXPECT_EQ(rig.files.fileBytes(c.target),
                      oldTarget ? std::optional<std::string>("OLD") : std::nullopt);
            // The source and perhaps the older target are all that may remain, so a forgotten
            // temporary file would raise the count.
            EXPECT_EQ(rig.files.allFiles().size(), oldTarget ? 2u : 1u);
            EXPECT_TRUE(rig.files.exists(c.source));
            EXPECT_FALSE(rig.files.exists("CTRL.VAR"));
        }
    }
}

TEST(RunShell, ExitDeletesTheOptionsFileAndClearsTheScreen) {
    ShellRig rig;
    FakeTranslators fake;
    rig.files.putFile("CTRL.VAR", "D\r\n1\r\n1\r\n0\r\n1\r\n");
    rig.files.putFile("PART1.TRN", "");
    rig.terminal.script({"E"});
    EXPECT_EQ(runShell(rig.shell, fake.translators(), {}), 0);
    EXPECT_FALSE(rig.files.exists("CTRL.VAR"));
    EXPECT_TRUE(rig.files.exists("PART1.TRN"));
    // 24 empty rows are joined by 23 newlines.
    EXPECT_EQ(rig.region(1, 1, 80, 24), std::string(23, '\n'));
    EXPECT_TRUE(fake.jobs.empty());
}

TEST(RunShell, ExitWithoutAnOptionsFileIsSilent) {
    ShellRig rig;
    FakeTranslators fake;
    rig.terminal.script({"e"});
    EXPECT_EQ(runShell(rig.shell, fake.translators(), {}), 0);
    // Counts the calls to remove, so the shell has to find out that the file is missing rather
    // than try to delete it and ignore the failure.
    EXPECT_EQ(rig.files.removeCount(), 0);
    EXPECT_EQ(rig.errorWindow(), std::string(10, '\n'));
}

TEST(RunShell, ExitDeletesTheOptionsFileOnTheDesignatedDrive) {
    ShellRig rig;
    FakeTranslators fake;
    // Without the mapping, C: would lead to the same root as a name without a drive, and the two
    // CTRL.VAR files below would be one.
    rig.files.mapDrive('C', "C");
    rig.files.failCreate("/IO_TEST.DEF");
    rig.files.putFile("PART1.TRN", "");
    rig.files.putFile("C:CTRL.VAR", "A\r\n");
    rig.files.putFile("CTRL.VAR", "A\r\n");
    // The test file cannot be created at the default place, so after the about screen the shell
    // asks for a drive and gets c. Esc then leaves the job and E the menu.
    rig.terminal.script({"A", " ", "c", KEY_ESCAPE, "E"});
    runShell(rig.shell, fake.translators(), {});
    EXPECT_FALSE(rig.files.exists("C:CTRL.VAR"));
    // Deletion follows the drive that was given, so the file of the same name at the default place
    // is left alone.
    EXPECT_TRUE(rig.files.exists("CTRL.VAR"));
}

} // namespace
} // namespace zentrav
