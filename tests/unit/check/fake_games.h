// Games as halvdag-check finds them, laid out in the Windows doubles: programs and DLLs on disk,
// and games running with what they loaded, the four calls and the plugin's record in memory.
#pragma once

#include <stdint.h>

#include <cstring>
#include <string>
#include <vector>

#include "check/find/running_program.h"
#include "fake_windows.h"
#include "record/plugin_record.h"
#include "settings/clock_format.h"

// A 32-bit game executable with one section that holds the clock routine, as the file lays it
// out: the four calls at their offsets in the section's raw data.
struct GameFile {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x1400);

    GameFile()
    {
        Put16(0, 0x5A4D);
        Put32(0x3C, 0x40);
        memcpy(&bytes[0x40], "PE\0\0", 4);
        Put16(0x44, 0x14C);  // i386
        Put16(0x46, 1);      // one section
        Put16(0x54, 0xE0);   // optional header size
        Put16(0x56, 0x102);  // an executable
        Put16(0x58, 0x10B);  // PE32
        Put32(0x58 + 28, 0x400000);
        const size_t section = 0x58 + 0xE0;
        memcpy(&bytes[section], ".text\0\0\0", 8);
        Put32(section + 8, 0x1000);
        Put32(section + 12, 0x18E000);
        Put32(section + 16, 0x1000);
        Put32(section + 20, 0x400);
        Call(0x58EBAF, 0x821BB5);
        Call(0x58EB4E, 0x719380);
        Call(0x58EBDD, 0x719430);
        Call(0x58EC21, 0x71A700);
    }
    void Put16(size_t at, uint16_t value) { memcpy(&bytes[at], &value, 2); }
    void Put32(size_t at, uint32_t value) { memcpy(&bytes[at], &value, 4); }
    size_t Offset(uint32_t site) const { return 0x400 + site - 0x58E000; }
    void Call(uint32_t site, uint32_t target)
    {
        bytes[Offset(site)] = 0xE8;
        Put32(Offset(site) + 1, target - (site + 5));
    }
};

// A DLL's file: its version resource, naming it halvdag.dll when it is a copy of the plugin.
inline std::string DllFile(uint16_t minor, bool plugin)
{
    std::string bytes(0x200, '\0');
    const uint8_t fixed[] = {
        0xBD, 0x04, 0xEF, 0xFE, 0x00, 0x00, 0x01, 0x00, static_cast<uint8_t>(minor),
        0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
    memcpy(&bytes[0x40], fixed, sizeof fixed);
    std::string strings;
    for (const char c : std::string("OriginalFilename"))
        strings += std::string(1, c) + '\0';
    strings += std::string(4, '\0');
    for (const char c : std::string(plugin ? "halvdag.dll" : "widescreen.asi"))
        strings += std::string(1, c) + '\0';
    return bytes + strings + std::string(2, '\0');
}

// Where the record lies in a loaded copy of the plugin: its section, after the headers.
inline constexpr uint32_t kRecordOffset = 0x3000;

// A module's headers as Windows maps them at its base: with a record section for a copy of
// the plugin that keeps one, of `sectionSize` bytes.
inline void MapModule(fake::Process& process, uintptr_t base, bool recordSection,
                      uint32_t sectionSize = sizeof(PluginRecord))
{
    std::string headers(0x200, '\0');
    headers[0] = 'M';
    headers[1] = 'Z';
    headers[0x3C] = 0x40;
    memcpy(&headers[0x40], "PE\0\0", 4);
    headers[0x46] = recordSection ? 1 : 0;    // sections
    headers[0x54] = static_cast<char>(0xE0);  // optional header size
    if (recordSection) {
        const size_t section = 0x40 + 24 + 0xE0;
        memcpy(&headers[section], HALVDAG_RECORD_SECTION, 8);
        const uint32_t address = kRecordOffset;
        memcpy(&headers[section + 8], &sectionSize, 4);
        memcpy(&headers[section + 12], &address, 4);
    }
    fake::Poke(process, base, headers.data(), headers.size());
}

inline void WriteRecord(fake::Process& process, uintptr_t base, const PluginRecord& record)
{
    fake::Poke(process, base + kRecordOffset, &record, sizeof record);
}

inline PluginRecord ReadRecord(const fake::Process& process, uintptr_t base)
{
    PluginRecord record;
    const std::string& bytes = process.memory.at(base + kRecordOffset);
    memcpy(&record, bytes.data(), sizeof record);
    return record;
}

// The call at the hook table's `row` in a running game, as the game was made or redirected.
inline void SetCall(fake::Process& process, int row, uintptr_t target, uint8_t opcode = 0xE8)
{
    uint8_t bytes[kCallSize];
    CallBytes(kHookTable[row].site, target, bytes);
    bytes[0] = opcode;
    fake::Poke(process, kHookTable[row].site, bytes, sizeof bytes);
}

// A game running from `path`, with its program's file on disk, the four calls as made.
inline fake::Process& RunGame(DWORD id, const std::wstring& path)
{
    const GameFile file;
    fake::AddFile(path, std::string(file.bytes.begin(), file.bytes.end()));
    fake::Process process;
    process.id = id;
    process.modules.push_back({0x400000, 0x872000, path});
    fake::processes.push_back(process);
    fake::Process& game = fake::processes.back();
    MapModule(game, 0x400000, false);
    for (int row = 0; row < kHookCount; ++row)
        SetCall(game, row, kHookTable[row].hostRoutine);
    return game;
}

// Another DLL the game loaded, with its file on disk.
inline void Load(fake::Process& game, uintptr_t base, const std::wstring& path,
                 const std::string& file = DllFile(0, false))
{
    game.modules.push_back({base, 0x10000, path});
    fake::AddFile(path, file);
    MapModule(game, base, false);
}

// A record of a copy that started and drew `text` at the tick `tick`.
inline PluginRecord Drew(const char* text, uint32_t frames, uint32_t tick, bool afternoon = true,
                         uint8_t hours = kHours12, uint8_t labels = 2)
{
    PluginRecord record;
    record.start = kStartOn;
    record.reads = 1;
    record.fileFound = 1;
    strcpy(record.labelTexts[0], "AM");
    strcpy(record.labelTexts[1], "PM");
    record.textsWritten = record.clocksPrinted = frames;
    record.lastPrintTick = tick;
    strncpy(record.clockText, text, sizeof record.clockText - 1);
    record.afternoon = afternoon;
    record.hours = hours;
    record.labelsDrawn = labels;
    return record;
}

// A copy of the plugin the game loaded at `base`, keeping `record` (a copy of 1.4.0 keeps
// none: null); when the record says it started, the four calls go into it.
inline void LoadPlugin(fake::Process& game, uintptr_t base, const std::wstring& path,
                       const PluginRecord* record, uint16_t minor = 5)
{
    game.modules.push_back({base, 0x10000, path});
    fake::AddFile(path, DllFile(minor, true));
    MapModule(game, base, record != nullptr);
    if (record == nullptr)
        return;
    const std::wstring ini = path.substr(0, path.rfind(L'\\')) + L"\\halvdag.ini";
    PluginRecord written = *record;
    for (size_t i = 0; i < ini.size() && i < 259; ++i)
        written.settingsPath[i] = static_cast<uint16_t>(ini[i]);
    WriteRecord(game, base, written);
    if (record->start == kStartOn) {
        for (int row = 0; row < kHookCount; ++row)
            SetCall(game, row, base + 0x1000 + 0x10 * row);
    }
}

// The copy at `base` draws 30 more clocks, as at 60 a second for half of one, the last just now.
inline void DrawThirtyMore(fake::Process& game, uintptr_t base)
{
    PluginRecord record = ReadRecord(game, base);
    record.textsWritten += 30;
    record.clocksPrinted += 30;
    record.lastPrintTick = fake::tickCount - 5;
    WriteRecord(game, base, record);
}

// The game draws 30 more clocks while halvdag-check waits.
inline void DrawsWhileWatched(DWORD id, uintptr_t base)
{
    fake::duringSleep = [id, base](DWORD) { DrawThirtyMore(*fake::FindProcess(id), base); };
}
