// The line the game shows beside the clock for a few seconds after a read of halvdag.ini, so
// that a player tuning the file with the game on screen sees whether it was read and which
// value, if any, was not used as written: "halvdag.ini read", or the first problem in the file
// with its line and what the plugin did. Written on a read, only drawn on a frame.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "settings/file_problems.h"

// At most this many characters, so that the line stays short beside the clock.
constexpr size_t kNoticeMaxLength = 63;

// Why the file was read: the first read, at the game's first clock, shows a notice only for a
// file with a problem; a read the player asked for always shows one.
enum class ReadCause : uint8_t { kFirst, kReloadKey, kSave };

struct Notice {
    char text[kNoticeMaxLength + 1] = {};
    uint32_t shownAt = 0;   // GetTickCount when the read showed it
    uint32_t duration = 0;  // milliseconds; 0 while none shows
};

extern Notice notice;

// What the notice says of a read that left `used`: that the file was read, that it was not
// there, or its first problem, with how many more there are. Only characters the game's font
// has.
void WriteNoticeText(bool fileFound, const FileProblems& problems, const Settings& used,
                     char (&text)[kNoticeMaxLength + 1]);

// What a read of the file at `path` shows, as the plugin would read it: for halvdag-check, which
// says it before the game does. False when the file turns notices off.
bool NoticeForFile(const wchar_t* path, bool fileFound, char (&text)[kNoticeMaxLength + 1]);

// After a read: the notice for it, from `now` on, replacing any still showing; none when the
// file says Notices=0, and at the first read none for a file without a problem.
void ShowNoticeAfterRead(ReadCause cause, bool fileFound, const SettingsReading& reading,
                         uint32_t now);
