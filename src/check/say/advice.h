// The words of a finding (decide/finding.h): what is wrong and the one step that mends it, for
// the line marked "!" in the report and for the last line. Nothing here decides: the same
// finding always reads the same, whether the game runs or not.
#pragma once

#include <string>

#include "check/decide/finding.h"
#include "check/find/running_program.h"

// The step, as a clause that opens with a verb: "delete C:\Games\Game\scripts\halvdag.dll". On
// the files of a running game, it closes the game first and starts it again after.
std::string StepText(const Finding& finding);

// The finding as the report marks it: a sentence or two, the step last. `program` is the running
// game it is about, for what its calls hold now; null for the files on disk.
std::string FindingLine(const Finding& finding, const RunningProgram* program);

// What is wrong and its step, for the last line after "but", without its full stop: "there is a
// second copy of the plugin, C:\...\scripts\halvdag.dll: delete it".
std::string FindingClause(const Finding& finding);

// Who has a call that is not the plugin's, as the subject of a sentence: "another mod,
// hudfix.dll, in C:\Games\Game\plugins,".
std::string WhoText(Who who, const std::wstring& mod);

// Who took a call the plugin needs, as a clause: "another mod, printmod.dll, took the print
// call".
std::string TakenClause(const Finding& finding);
