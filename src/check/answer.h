// halvdag-check's whole answer to what the player asked, in one pass: what find/ found of the
// game, on disk or running, and of the plugin; what it means, decided once as findings
// (decide/); the settings file as read/ reads it; and all of it said (say/) in order, fitted to
// a console window, with the closing lines last.
#pragma once

#include <string>
#include <vector>

#include "check/request.h"
#include "check/say/verdict.h"

struct Answer {
    std::string text;
    Verdict verdict;
};

// One game at a time: a game given, or found around this tool, is the subject, running or not;
// with none found, a running game is, the first with a problem. Each running game is judged by
// its own folders; the others get a line each. `self` is this tool's own program.
Answer AnswerFor(const Request& request, const std::wstring& self, const std::string& toolVersion);
