#include "check/request.h"

#include "check/find/dropped_file.h"
#include "check/find/paths.h"
#include "check/say/report_text.h"

namespace {

// What a file to drop something else instead of is, in a few words.
std::string WhatItIs(Dropped kind)
{
    switch (kind) {
        case Dropped::kShortcut:
            return "is a shortcut";
        case Dropped::kReadMe:
            return "is the read-me from halvdag's zip, to read, not to check";
        case Dropped::kChanges:
            return "is the list of changes from halvdag's zip, to read, not to check";
        case Dropped::kLicence:
            return "is the licence from halvdag's zip, to read, not to check";
        case Dropped::kTool:
            return "is halvdag-check itself";
        case Dropped::kSums:
            return "holds the checksums of halvdag's zip, for the download, not for the game";
        case Dropped::kZip:
            return "is halvdag's zip itself: unzip it first";
        case Dropped::kText:
        default:
            return "holds no section of a settings file ([Clock], [AMPM] or [Plugin]), so it is "
                   "not one";
    }
}

}  // namespace

Taken TakeDropped(const std::wstring& path, const std::wstring& self, Request& request,
                  std::string& said)
{
    const Dropped kind = KindOfDropped(path, self);
    const std::string name = Shorten(Utf8(NameOf(path)), 30);
    switch (kind) {
        case Dropped::kMissing:
            said = "no such file or folder: " + Utf8(path);
            return Taken::kWrongUsage;
        case Dropped::kShortcut:
            said = name + " " + WhatItIs(kind) + "; drop what it opens instead.";
            return Taken::kDropOther;
        case Dropped::kFolder:
            request.folders.push_back(path);
            return Taken::kTaken;
        case Dropped::kProgram:
            request.programs.push_back(path);
            return Taken::kTaken;
        case Dropped::kPlugin:
            request.plugins.push_back(path);
            return Taken::kTaken;
        case Dropped::kSettings:
            if (!request.ini.empty()) {
                said = "give one settings file at a time, not also " + Utf8(path);
                return Taken::kWrongUsage;
            }
            request.ini = path;
            return Taken::kTaken;
        default:
            said = name + " " + WhatItIs(kind) +
                   ". Drop your game's .exe or its folder onto halvdag-check.exe instead, or "
                   "halvdag.ini, or double-click it in the game's folder.";
            return Taken::kDropOther;
    }
}
