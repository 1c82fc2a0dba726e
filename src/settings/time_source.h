// Which time the clock shows, as [Clock] Time and SwitchTime name it: the game's, or the
// computer's own. Both keys take the same two words, and halvdag-check names them from the
// same table, so that a player meets one spelling everywhere.
#pragma once

#include <stdint.h>

#include "settings/clock_format.h"

enum class TimeSource : uint8_t {
    kGame,      // the hours and minutes the game passes to its clock
    kComputer,  // the computer's local time, as Windows' own clock shows it
};

struct TimeSourceWord {
    const wchar_t* word;
    TimeSource source;
};

// The words a player writes, in the order the check tool and the read-mes name them.
constexpr TimeSourceWord kTimeSourceWords[] = {
    {L"Game", TimeSource::kGame},
    {L"PC", TimeSource::kComputer},
};

// Reads one of the words, in any letter case, with spaces and tabs around it allowed; otherwise
// leaves `source` as it was and returns kUnknownWord.
TextProblem ReadTimeSource(const wchar_t* text, TimeSource& source);

// The word for `source`, as the player writes it.
constexpr const wchar_t* NameTimeSource(TimeSource source)
{
    for (const TimeSourceWord& word : kTimeSourceWords) {
        if (word.source == source)
            return word.word;
    }
    return kTimeSourceWords[0].word;
}
