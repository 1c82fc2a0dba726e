// The settings file's lines as the profile reader takes them, read straight from the file so
// that each is known by its number: a line ends at a CR LF, a lone LF or a lone CR; what the
// reader trims around a line is not part of it; a section line runs from its "[" to the last
// "]" on it. Read a small piece at a time, so that a file of any length takes no more memory
// than one piece and the start of one line. Only ever on a read of the file, never on a frame.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <windows.h>

// As much of a line as the notice or the plugin's names could need: longer lines are read to
// their end all the same, and only their start is kept.
constexpr size_t kLineKept = 96;

struct SettingsLine {
    enum Kind : uint8_t {
        kBlank,
        kComment,   // starts with ";"
        kSection,   // "[" up to the last "]" on the line
        kKey,       // a name, "=" and a value
        kNoEquals,  // anything else: the reader takes nothing from it
    };
    Kind kind = kBlank;
    uint32_t number = 0;  // counted from 1, as an editor shows it
    // The line's start, trimmed at the front, and where its parts lie in the whole line: the
    // name runs from `nameStart` for `nameLength` characters, the value from `valueStart` to
    // the line's end. A part that runs past the characters kept is cut there.
    wchar_t text[kLineKept + 1] = {};
    size_t kept = 0;
    size_t nameStart = 0, nameLength = 0, valueStart = 0, length = 0;
};

// Whether the line's name, as far as it is kept, is `name` in any letter case.
bool LineNameIs(const SettingsLine& line, const wchar_t* name);

// A section line's name up to its first "]", trimmed, as the player meant it where a note after
// the section holds another "]": "[AMPM] ; the labels [AM/PM]" means AMPM, though the reader
// takes all up to the last "]". The whole name where it holds no "]".
SettingsLine MeantSection(const SettingsLine& section);

class SettingsFileLines {
public:
    explicit SettingsFileLines(const wchar_t* path);
    ~SettingsFileLines();
    SettingsFileLines(const SettingsFileLines&) = delete;
    SettingsFileLines& operator=(const SettingsFileLines&) = delete;

    // Whether the file could be opened.
    bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }
    // The next line; false at the end of the file.
    bool Next(SettingsLine& line);
    // Whether the file starts with a UTF-8 byte order mark, which Windows' reader takes as
    // part of the first line.
    bool BehindUtf8Mark() const { return behindMark_; }

private:
    enum class Encoding : uint8_t { kBytes, kUtf16Little };
    int32_t NextUnit();  // the next character, or -1 at the end
    bool Fill();

    HANDLE file_;
    Encoding encoding_ = Encoding::kBytes;
    uint8_t bytes_[256];
    DWORD at_ = 0, end_ = 0;
    int32_t pending_ = -1;  // a character read ahead, after a CR
    uint32_t number_ = 0;
    bool behindMark_ = false;
};
