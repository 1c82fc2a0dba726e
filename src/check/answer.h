// halvdag-check's whole answer to what the player asked: the game it is about, found on disk or
// running; what find/ found of it and of the plugin, the settings file as read/ reads it, and
// all of it said (say/) in order, fitted to a console window, with the closing lines last.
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
