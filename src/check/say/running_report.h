// The "Running now" part of halvdag-check: what a running game has loaded, what the plugin's own
// record says it did (how it started, which settings file it reads, what it drew last), where the
// four calls it redirects go now, and each finding on it, as decided (decide/running_findings.h).
#pragma once

#include <string>

#include "check/decide/running_findings.h"

// Appends the part on one running game to `out`; in a `compact` part, only what is needed and
// every problem.
void ReportRunningGame(const RunningGame& game, const Judgement& judgement, bool compact,
                       std::string& out);

// The game's state in a few words, for the line a game gets when the answer is about another.
std::string RunningSummary(const Judgement& judgement, const RunningProgram& program);

// The last line on a running game, naming `deciding`, its first finding to mend (null: none):
// "The running game, game.exe, has the plugin on: your clock is 12-hour."
std::string RunningLastLine(const RunningGame& game, const Judgement& judgement,
                            const Finding* deciding);
