#include "check/decide/verdict.h"

namespace {

// Fills in what a list of findings holds: the first problem, what to know, a run to close and
// the settings files.
void Take(const std::vector<Finding>& findings, Ending& ending)
{
    for (const Finding& finding : findings) {
        if (finding.settings) {
            ending.settingsFiles.push_back(&finding);
        } else if (!finding.problem) {
            ending.caution = ending.caution ? ending.caution : &finding;
        } else if (finding.what == Problem::kOlderRun) {
            ending.older = ending.older ? ending.older : &finding;
        } else {
            ending.deciding = ending.deciding ? ending.deciding : &finding;
        }
    }
}

}  // namespace

Ending DecideEnding(const EndingFacts& facts)
{
    Ending ending;
    if (!facts.runs.empty()) {
        // The first run with a problem of its own decides; a run to close only because a later
        // one has the plugin leaves the answer to that one.
        int first = -1, older = -1;
        for (size_t i = 0; i < facts.runs.size() && first < 0; ++i) {
            bool own = false, toClose = false;
            for (const Finding& finding : facts.runs[i]->findings) {
                toClose |= finding.what == Problem::kOlderRun;
                own |= finding.problem && !finding.settings && !toClose;
            }
            if (own)
                first = static_cast<int>(i);
            if (!toClose && ending.run < 0)
                ending.run = static_cast<int>(i);
            if (toClose && older < 0)
                older = static_cast<int>(i);
        }
        ending.run = first >= 0 ? first : ending.run >= 0 ? ending.run : older;
        ending.runJudgement = facts.runs[ending.run];
        Take(ending.runJudgement->findings, ending);
        for (const Judgement* run : facts.runs) {
            for (const Finding& finding : run->findings) {
                if (finding.what == Problem::kOlderRun && !ending.older)
                    ending.older = &finding;
            }
        }
    } else {
        const int best = BestGame(facts.fits);
        ending.game = best;
        Take(facts.files, ending);
        if (best < 0 || facts.fits[best] != GameFit::kWorks)
            ending.deciding = ending.caution = nullptr;  // the game decides
        if (best < 0) {
            ending.kind = EndKind::kNoGame;
        } else if (facts.fits[best] == GameFit::kChangedByMod) {
            ending.kind = EndKind::kChangedByMod;
        } else if (facts.fits[best] == GameFit::kOtherBuild) {
            ending.kind = EndKind::kOtherBuild;
        } else {
            ending.kind = EndKind::kOnDisk;
        }
    }
    const bool gameProblem =
        ending.kind == EndKind::kChangedByMod || ending.kind == EndKind::kOtherBuild;
    ending.status = gameProblem || ending.deciding || ending.older ||
                            !ending.settingsFiles.empty() || facts.settingsProblems > 0
                        ? 1
                        : 0;
    return ending;
}
