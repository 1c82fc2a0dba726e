// The game's program on disk: whether it holds, at the four places the plugin checks, exactly
// the calls the plugin was made for, and what it holds there instead.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "hooks/hook_table.h"

enum class GameFit {
    kWorks,         // all four calls as expected
    kChangedByMod,  // the routine is the game's, but another mod patched some of the calls
    kOtherBuild,    // a program like the game, with other code at those places
    kNotTheGame,    // plainly another program: another base, or none of the places in it
};

// Why a program plainly is not the game.
enum class NotTheGame : uint8_t {
    kNotAProgram,
    kNot32Bit,
    kDll,
    kDamaged,
    kOtherBase,  // made to load elsewhere: `imageBase` says where
    kNoSites,    // none of the four places is in the file
};

// What one of the four places holds in the file.
struct GameSite {
    enum Holds : uint8_t {
        kExpected,    // the call the plugin was made for
        kOtherCall,   // a call elsewhere: `target`
        kJump,        // a jump where the call was, as mods take a call: to `target`
        kOtherBytes,  // other code: `bytes`
        kNotInFile,   // no section of the file holds it
    };
    Holds holds;
    uint32_t target;
    uint8_t bytes[kCallSize];
};

struct GameCheck {
    GameFit fit;
    NotTheGame whyNot;           // for kNotTheGame
    uint32_t imageBase;          // where the program is made to load, once it is a 32-bit program
    GameSite sites[kHookCount];  // in the hook table's order, for a program that may be the game
};

// Looks at the executable whose bytes are `data`.
GameCheck ExamineGame(const uint8_t* data, size_t size);

// Which of the programs found is most likely the game, by their fits: the index, or -1 when
// none may be. One the plugin works with comes first, then one another mod has patched (the
// right build, and the player can act on it), then another build.
int BestGame(const std::vector<GameFit>& fits);
