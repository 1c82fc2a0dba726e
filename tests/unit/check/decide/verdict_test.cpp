// What the last line is about, and the exit status, decided from the findings alone: the run with
// a problem of its own decides, in whatever order Windows lists the runs; a run to close leaves
// the answer to the run with the plugin; the status is 1 whenever anything is to be mended.
#include "check/decide/verdict.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

Judgement RunWith(std::vector<Finding> findings)
{
    Judgement judgement;
    judgement.findings = std::move(findings);
    return judgement;
}

Finding Older()
{
    Finding finding{Problem::kOlderRun, Step::kClose, L"C:\\Game\\game.exe"};
    finding.process = 628;
    return finding;
}

Finding SettingsFile()
{
    Finding finding{Problem::kSettingsNotRead, Step::kMerge};
    finding.settings = true;
    return finding;
}

TEST(Ending, TheRunThatDecidesAndTheStatus)
{
    const Judgement fine = RunWith({});
    const Judgement notLoaded = RunWith({{Problem::kNotLoaded, Step::kPut}});
    const Judgement kept = RunWith({{Problem::kCallKept, Step::kRemoveMod}});
    const Judgement older = RunWith({Older()});
    const Judgement settings = RunWith({SettingsFile()});
    struct Case {
        const char* what;
        std::vector<const Judgement*> runs;
        int run;  // the run that decides
        Problem deciding;
        bool hasDeciding;
        bool older;
        int status;
    } const cases[] = {
        {"one run, fine", {&fine}, 0, Problem::kNotLoaded, false, false, 0},
        {"the run with a problem listed first",
         {&notLoaded, &fine},
         0,
         Problem::kNotLoaded,
         true,
         false,
         1},
        {"the run with a problem listed second",
         {&fine, &notLoaded},
         1,
         Problem::kNotLoaded,
         true,
         false,
         1},
        {"two runs with problems: the first listed",
         {&kept, &notLoaded},
         0,
         Problem::kCallKept,
         true,
         false,
         1},
        // The run to close is no answer of its own: the run with the plugin stands.
        {"an older run listed first", {&older, &fine}, 1, Problem::kNotLoaded, false, true, 1},
        {"an older run listed second", {&fine, &older}, 0, Problem::kNotLoaded, false, true, 1},
        {"an older run, and a problem in the other",
         {&older, &kept},
         1,
         Problem::kCallKept,
         true,
         true,
         1},
        {"a settings file not read", {&settings}, 0, Problem::kNotLoaded, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndingFacts facts;
        facts.runs = c.runs;
        const Ending ending = DecideEnding(facts);
        EXPECT_EQ(static_cast<int>(ending.kind), static_cast<int>(EndKind::kRunning));
        EXPECT_EQ(ending.run, c.run);
        EXPECT_EQ(ending.deciding != nullptr, c.hasDeciding);
        if (ending.deciding && c.hasDeciding) {
            EXPECT_EQ(static_cast<int>(ending.deciding->what), static_cast<int>(c.deciding));
        }
        EXPECT_EQ(ending.older != nullptr, c.older);
        EXPECT_EQ(ending.status, c.status);
    }
}

TEST(Ending, OnDiskTheBestProgramAndTheFiles)
{
    Finding unseen{Problem::kLoaderUnseen, Step::kRunWithGame};
    unseen.problem = false;
    struct Case {
        const char* what;
        std::vector<GameFit> fits;
        std::vector<Finding> files;
        int settingsProblems;
        EndKind kind;
        int game;
        bool deciding;
        int status;
    } const cases[] = {
        {"no program", {}, {}, 0, EndKind::kNoGame, -1, false, 0},
        {"no game, settings lines not read", {}, {}, 1, EndKind::kNoGame, -1, false, 1},
        {"the game and a launcher",
         {GameFit::kNotTheGame, GameFit::kWorks},
         {},
         0,
         EndKind::kOnDisk,
         1,
         false,
         0},
        {"patched beside another build",
         {GameFit::kOtherBuild, GameFit::kChangedByMod},
         {},
         0,
         EndKind::kChangedByMod,
         1,
         false,
         1},
        {"not installed",
         {GameFit::kWorks},
         {{Problem::kNotInstalled, Step::kPut}},
         0,
         EndKind::kOnDisk,
         0,
         true,
         1},
        // What the tool cannot know from the files is said, but is nothing to mend.
        {"no loader folder to go by",
         {GameFit::kWorks},
         {unseen},
         0,
         EndKind::kOnDisk,
         0,
         false,
         0},
        {"a settings file not read",
         {GameFit::kWorks},
         {SettingsFile()},
         0,
         EndKind::kOnDisk,
         0,
         false,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndingFacts facts;
        facts.fits = c.fits;
        facts.files = c.files;
        facts.settingsProblems = c.settingsProblems;
        const Ending ending = DecideEnding(facts);
        EXPECT_EQ(static_cast<int>(ending.kind), static_cast<int>(c.kind));
        EXPECT_EQ(ending.game, c.game);
        EXPECT_EQ(ending.deciding != nullptr, c.deciding);
        EXPECT_EQ(ending.status, c.status);
    }
}

}  // namespace
