// What a file or folder the player dropped onto halvdag-check (or named on its command line) is,
// by its name and its first bytes: players drop whatever is at hand, and each kind is answered
// for what it is.
#pragma once

#include <stdint.h>

#include <string>

enum class Dropped : uint8_t {
    kMissing,   // no such file or folder
    kFolder,    // searched as the game's folder
    kShortcut,  // a .lnk: what it opens is wanted instead
    kSettings,  // a .ini, or a text file that reads as a settings file of halvdag's
    kPlugin,    // a copy of halvdag.dll, by its version resource or its name
    kProgram,   // anything else: checked as the game, which says what it is if not the game
    // What is to be dropped instead: a file of halvdag's own zip that is none of those, or text
    // that is no settings file.
    kReadMe,
    kChanges,
    kLicence,
    kTool,  // this tool, or a copy of it
    kSums,  // the checksums published beside the zip
    kZip,   // the zip itself, not unzipped
    kText,  // a text file without a section of halvdag's settings
};

// What the file at `path` is; `self` is this tool's own program.
Dropped KindOfDropped(const std::wstring& path, const std::wstring& self);

// Whether the text, a file's first bytes, holds a section line of halvdag's settings
// ("[Clock]", "[AMPM]", "[Plugin]"), in any case and with blanks around it.
bool ReadsAsSettings(const std::string& text);
