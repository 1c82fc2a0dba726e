// What the player asked halvdag-check for, on the command line or by dropping files onto it:
// each file or folder taken for what it is (find/dropped_file.h).
#pragma once

#include <string>
#include <vector>

struct Request {
    bool listAll = false;
    std::wstring ini;                    // the settings file given, or empty
    std::vector<std::wstring> folders;   // each searched as the game's folder
    std::vector<std::wstring> programs;  // each checked as the game
    // Copies of halvdag.dll given: the game is looked for around each, and each is named where
    // it is, installed or not.
    std::vector<std::wstring> plugins;
};

enum class Taken {
    kTaken,       // in the request
    kWrongUsage,  // `said` says why, and the usage follows
    kDropOther,   // `said` says what the file is and what to drop instead, alone
};

// Takes in one file or folder the player named or dropped; `self` is this tool's own program.
Taken TakeDropped(const std::wstring& path, const std::wstring& self, Request& request,
                  std::string& said);
