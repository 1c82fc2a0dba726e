// halvdag-check's whole answer to what the player asked: the game it is about, found on disk or
// running; what find/ found of it and of the plugin, the settings file as read/ reads it, and
// all of it said (say/) in order, fitted to a console window, with the closing lines last.
#pragma once

#include <string>
#include <vector>

#include "check/say/verdict.h"

// What the player asked for, on the command line or by dropping files onto the program.
struct Request {
    bool listAll = false;
    std::wstring ini;                    // the settings file given, or empty
    std::vector<std::wstring> folders;   // each searched as the game's folder
    std::vector<std::wstring> programs;  // each checked as the game
};

struct Answer {
    std::string text;
    Verdict verdict;
};

// One game at a time: a game given, or found around this tool, is the subject, running or not;
// with none found, a running game is, the first with a problem. Each running game is judged by
// its own folders; the others get a line each. `self` is this tool's own program.
Answer AnswerFor(const Request& request, const std::wstring& self, const std::string& toolVersion);
