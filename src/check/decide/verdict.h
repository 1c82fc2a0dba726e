// What halvdag-check's last line is about and its exit status, decided from the findings alone:
// a running game's findings outrank the files on disk, the first finding to mend is the one the
// last line names, and the status is 1 whenever anything is to be mended.
#pragma once

#include <vector>

#include "check/decide/finding.h"
#include "check/decide/running_findings.h"
#include "check/find/game_file.h"

struct EndingFacts {
    std::vector<GameFit> fits;           // each program shown, when the subject does not run
    std::vector<Finding> files;          // the plugin's files around the subject, on disk
    std::vector<const Judgement*> runs;  // the subject's runs, as listed, when it runs
    int settingsProblems = 0;            // lines of the settings file marked !, and files beside
};

enum class EndKind : uint8_t {
    kNoGame,        // no program found, or none that may be the game
    kChangedByMod,  // the game found, patched by another mod at the four places
    kOtherBuild,    // another build of the game
    kOnDisk,        // the game found, not running: the plugin's files decide
    kRunning,       // the game runs: the run that decides is `run`
};

struct Ending {
    EndKind kind = EndKind::kRunning;
    int game = -1;                            // the program that decides, among `fits`
    int run = -1;                             // the run that decides, among `runs`
    const Judgement* runJudgement = nullptr;  // and what was decided of it
    // The first finding to mend, which the last line names; null when there is none. It is
    // never a settings file's: those follow the verdict on the plugin.
    const Finding* deciding = nullptr;
    const Finding* caution = nullptr;           // what the player should know, with nothing to mend
    const Finding* older = nullptr;             // a run to close, besides the run that decides
    std::vector<const Finding*> settingsFiles;  // settings files the plugin does not read
    int status = 0;  // 0: the plugin will work with what was found; 1: something to mend
};

Ending DecideEnding(const EndingFacts& facts);
