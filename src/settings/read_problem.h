// Why a value or a line of halvdag.ini is not read as written: what a read of the file finds,
// for the notice the game shows after it and for halvdag-check's report alike.
#pragma once

#include <stdint.h>

enum class ReadProblem : uint8_t {
    kNone,
    // A value the plugin reads but cannot use as written.
    kNotANumber,
    kNotFinite,        // infinite, not a number, or too large for the plugin's numbers
    kComma,            // a comma where the decimal point belongs: the number ends there
    kTextAfterNumber,  // the number ends before the rest of the value
    kBelowRange,
    kAboveRange,
    kFraction,  // a whole-number key with a fraction
    kTooLong,
    kNotPrintable,
    kOpenQuote,
    kSeconds,
    kNotAKey,
    kUnknownWord,
    kNoteWithoutSpace,  // refused for a ";" with no space before it, which starts no note
    kAlsoReloads,       // a switch key whose press is one of the reload key's
    // A line the plugin does not read.
    kKeyAgain,        // a key written again where the plugin reads the first
    kUnknownKey,      // a key the plugin does not read in that section
    kUnknownSection,  // a key in a section the plugin does not read
    kSectionAgain,    // keys under a section written again
    kNoteInSection,   // keys under a section whose note holds "]", so its name is not one
    kBeforeSections,  // a key before the first section
    kNoEquals,        // a line that is neither a section, a key nor a comment
    kHiddenByMark,    // a section a UTF-8 byte order mark hides from Windows' reader
};

// What a read made of one key's value: why it is not used as written, and whether the profile
// reader found any text for it at all.
struct KeyReading {
    ReadProblem problem = ReadProblem::kNone;
    bool found = false;
};
