// The game half of halvdag-check: whether a program holds, at the four places the plugin
// checks, exactly the calls it was made for.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

enum class GameFit {
    kWorks,         // all four calls as expected
    kChangedByMod,  // the routine is the game's, but another mod patched some of the calls
    kOtherBuild,    // a program like the game, with other code at those places
    kNotTheGame,    // plainly another program: another base, or none of the places in it
};

struct GameFinding {
    GameFit fit;
    // For a program that may be the game, the lines on each call and what they mean; for one
    // that plainly is not, why not, in a few words.
    std::string report;
};

// Looks at the executable whose bytes are `data`, shown as `shownPath`.
GameFinding ExamineGame(const std::string& shownPath, const uint8_t* data, size_t size);

// Which of the programs found is most likely the game, by their fits: the index, or -1 when
// none may be. One the plugin works with comes first, then one another mod has patched (the
// right build, and the player can act on it), then another build.
int BestGame(const std::vector<GameFit>& fits);
