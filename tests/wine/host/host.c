/* The test host: a stand-in for the game, run under Wine. Its image holds the game's clock
 * routine, text routines and text-state bytes at the game's addresses (game_image.S); this
 * file loads the plugin as a plugin loader would and runs clock draws as a command file says,
 * writing every call the text routines receive to standard output.
 *
 *     host.exe COMMANDS.txt
 *
 * Commands, one a line (numbers in hexadecimal where they are addresses or bytes):
 *     load PATH                  LoadLibraryW, as a plugin loader does
 *     free N                     FreeLibrary on the Nth module loaded (from 0)
 *     reserve ADDRESS SIZE       reserves memory, to take a DLL's preferred base
 *     patch SITE                 another mod's call at SITE, to a routine of its own
 *     protect ADDRESS SIZE P     VirtualProtect to P, as a packer or another tool might leave
 *                                the game's code
 *     state B0 B1 B2 B3 B4       sets the five text-state bytes
 *     draw H M SX SY R G B A X Y MISALIGNMENT
 *                                one run of the clock routine; prints its calls (SX, SY, X
 *                                and Y as the hexadecimal bits of 32-bit floats)
 *     key down|up [VK]           a key through SendInput: VK in hexadecimal, F9 if none
 *     wait MS                    Sleep, for time to pass between draws
 *     localtime                  GetLocalTime, the computer's clock as Windows gives it to a
 *                                program, the plugin included
 *     code                       the clock routine's bytes and the code pages' protections
 *     locale NAME                setlocale(LC_ALL, NAME), as another plugin might
 *     copy FROM TO               CopyFileW, to edit a settings file between two draws
 *     bench N                    N draws without recording; prints nanoseconds per draw
 *     hold MS [draw|race] FILE   stays running, as a game does, until FILE exists, at most MS
 *                                milliseconds; prints its process id and "holding" first, so
 *                                that whoever started it can look at it meanwhile. With draw it
 *                                draws the clock of the last draw command sixty times a second
 *                                meanwhile, with race as fast as it can, at 09:05 and 14:05 in
 *                                turn; neither prints its calls
 */
#include <locale.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

struct ClockInputs {
    int32_t hours, minutes;
    float scaleX, scaleY;
    uint8_t colour[4];
    float x, y;
};
extern struct ClockInputs ClockInputs;
extern uint8_t TextStateLow[3], TextStateHigh[2];
extern void ClockRoutine(void);
extern void RunClock(int32_t misalignment);
extern void OtherModPrint(void);

static HANDLE output;
static int recording = 1;
static float currentScaleX = 1.0f;
static int prints, flushes;

static void Say(const char* format, ...)
{
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(line, sizeof line - 1, format, arguments);
    va_end(arguments);
    if (length < 0 || length > (int)sizeof line - 2)
        length = (int)sizeof line - 2;
    line[length++] = '\n';
    DWORD written;
    WriteFile(output, line, (DWORD)length, &written, NULL);
}

static uint32_t Bits(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

static uint8_t* StateByte(int index)
{
    return index < 3 ? &TextStateLow[index] : &TextStateHigh[index - 3];
}

/* The game's text routines, reached through the stubs at their addresses. What each does to
 * the text state is what the plugin has to put back. */

void RecordSetScale(float x, float y)
{
    currentScaleX = x;
    if (recording)
        Say("SetScale %08x %08x", Bits(x), Bits(y));
}

void RecordSetColor(uint32_t colour)
{
    if (recording)
        Say("SetColor %u %u %u %u", colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF,
            colour >> 24);
}

void RecordSetFontStyle(int32_t style)
{
    *StateByte(0) = (uint8_t)(0xF0 | (style & 0xF));
    if (recording)
        Say("SetFontStyle %d", style);
}

void RecordSetTextMode(int32_t mode)
{
    *StateByte(1) = 0xA1;
    *StateByte(4) = 0xA4;
    if (recording)
        Say("SetTextMode %d", mode);
}

void RecordSetOutline(int32_t size)
{
    *StateByte(2) = (uint8_t)(0xB0 | (size & 0xF));
    *StateByte(3) = 0xB3;
    if (recording)
        Say("SetOutline %d", size);
}

/* A width that depends on the text and the current scale: 9.5 units a character at scale 1. */
float RecordMeasure(const char* text, int32_t a, int32_t b)
{
    if (recording)
        Say("Measure %s %d %d", text, a, b);
    const float width = (float)strlen(text) * 9.5f;
    return width * currentScaleX;
}

void RecordPrint(float x, float y, const char* text)
{
    ++prints;
    *StateByte(3) = (uint8_t)(0xC0 | (prints & 0xF));
    if (recording)
        Say("Print %08x %08x %s", Bits(x), Bits(y), text);
}

void RecordOtherModPrint(float x, float y, const char* text)
{
    if (recording)
        Say("OtherModPrint %08x %08x %s", Bits(x), Bits(y), text);
}

void RecordFlush(void)
{
    ++flushes;
    *StateByte(4) = (uint8_t)(0xD0 | (flushes & 0xF));
    if (recording)
        Say("Flush");
}

/* The game's own 24-hour text, for draws the plugin left alone. */
int32_t RecordGameFormat(char* buffer, const char* format, int32_t hours, int32_t minutes)
{
    if (recording)
        Say("GameFormat %s %d %d", format, hours, minutes);
    return snprintf(buffer, 32, "%02d:%02d", (int)hours, (int)minutes);
}

void ReportViolation(int32_t site, int32_t broken)
{
    Say("violation site %d:%s%s%s%s%s%s", site, broken & 1 ? " ebx" : "", broken & 2 ? " esi" : "",
        broken & 4 ? " edi" : "", broken & 8 ? " ebp" : "", broken & 16 ? " esp" : "",
        broken & 32 ? " x87" : "");
}

/* Commands ---------------------------------------------------------------------------------- */

static HMODULE modules[8];
static int moduleCount;

static void Load(const char* path)
{
    wchar_t wide[MAX_PATH * 2];
    MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, MAX_PATH * 2);
    HMODULE module = LoadLibraryW(wide);
    Say("load %08x %lu", (unsigned)(uintptr_t)module, module ? 0ul : GetLastError());
    if (module && moduleCount < 8)
        modules[moduleCount++] = module;
}

static void Free(int index)
{
    if (index < 0 || index >= moduleCount) {
        Say("free: no module %d", index);
        return;
    }
    MEMORY_BASIC_INFORMATION region;
    const BOOL freed = FreeLibrary(modules[index]);
    const int mapped = VirtualQuery(modules[index], &region, sizeof region) &&
                       region.State == MEM_COMMIT;
    Say("free %d %s", freed, mapped ? "mapped" : "unmapped");
}

static void Patch(uintptr_t site)
{
    DWORD old;
    uint8_t* at = (uint8_t*)site;
    const int32_t displacement = (int32_t)((uintptr_t)&OtherModPrint - (site + 5));
    VirtualProtect(at, 5, PAGE_EXECUTE_READWRITE, &old);
    at[0] = 0xE8;
    memcpy(at + 1, &displacement, 4);
    VirtualProtect(at, 5, old, &old);
    FlushInstructionCache(GetCurrentProcess(), at, 5);
    Say("patch %08x", (unsigned)site);
}

/* The next number of a command line, read in the given base, or as a float. */
static long Whole(char** text, int base)
{
    return strtol(*text, text, base);
}

/* Floats come as the hexadecimal bits of the 32-bit value: exact, and untouched by whatever
 * decimal point a locale command has set. */
static float Real(char** text)
{
    const uint32_t bits = (uint32_t)strtoul(*text, text, 16);
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

static void Draw(char* arguments)
{
    struct ClockInputs in;
    in.hours = (int32_t)Whole(&arguments, 10);
    in.minutes = (int32_t)Whole(&arguments, 10);
    in.scaleX = Real(&arguments);
    in.scaleY = Real(&arguments);
    for (int i = 0; i < 4; ++i)
        in.colour[i] = (uint8_t)Whole(&arguments, 10);
    in.x = Real(&arguments);
    in.y = Real(&arguments);
    const int misalignment = (int)Whole(&arguments, 10);
    ClockInputs = in;
    prints = flushes = 0;
    Say("draw");
    RunClock(misalignment);
    Say("state %02x %02x %02x %02x %02x", *StateByte(0), *StateByte(1), *StateByte(2),
        *StateByte(3), *StateByte(4));
    Say("end");
}

static void Key(int down, WORD key)
{
    INPUT input;
    memset(&input, 0, sizeof input);
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    Say("key %s %x %u", down ? "down" : "up", key, SendInput(1, &input, sizeof input));
}

static void Code(void)
{
    static const char digits[] = "0123456789abcdef";
    char bytes[2 * 0x140 + 1];
    for (int i = 0; i < 0x140; ++i) {
        bytes[2 * i] = digits[((const uint8_t*)0x58EB00)[i] >> 4];
        bytes[2 * i + 1] = digits[((const uint8_t*)0x58EB00)[i] & 0xF];
    }
    bytes[2 * 0x140] = '\0';
    Say("code %s", bytes);
    static const uintptr_t pages[] = {0x58E000, 0x719000, 0x71A000, 0x821000, 0xC71000};
    for (int i = 0; i < 5; ++i) {
        MEMORY_BASIC_INFORMATION region;
        VirtualQuery((const void*)pages[i], &region, sizeof region);
        Say("protect %08x %x", (unsigned)pages[i], (unsigned)region.Protect);
    }
}

static void Bench(int count)
{
    LARGE_INTEGER frequency, start, end;
    struct ClockInputs in = {14, 5, 1.0f, 1.0f, {255, 255, 255, 255}, 600.0f, 40.0f};
    ClockInputs = in;
    recording = 0;
    RunClock(0);  /* the first draw reads the settings file */
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (int i = 0; i < count; ++i)
        RunClock(0);
    QueryPerformanceCounter(&end);
    recording = 1;
    const double seconds = (double)(end.QuadPart - start.QuadPart) / (double)frequency.QuadPart;
    Say("bench %d %.1f", count, seconds * 1e9 / count);
}

static void Hold(char* arguments)
{
    const DWORD limit = (DWORD)Whole(&arguments, 10);
    while (*arguments == ' ')
        ++arguments;
    int draw = 0, race = 0;
    if (strncmp(arguments, "draw ", 5) == 0) {
        draw = 1;
        arguments += 5;
    } else if (strncmp(arguments, "race ", 5) == 0) {
        race = 1;
        arguments += 5;
    }
    wchar_t file[MAX_PATH * 2];
    MultiByteToWideChar(CP_UTF8, 0, arguments, -1, file, MAX_PATH * 2);
    Say("pid %lu", GetCurrentProcessId());
    Say("holding");
    recording = 0;
    const DWORD start = GetTickCount();
    DWORD draws = 0;
    while (GetTickCount() - start < limit && GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES) {
        if (race) {
            for (int i = 0; i < 50; ++i, ++draws) {
                ClockInputs.hours = draws % 2 ? 14 : 9;
                RunClock(0);
            }
        } else {
            if (draw)
                RunClock(0);
            Sleep(draw ? 16 : 20);
        }
    }
    recording = 1;
    Say("held %s", GetTickCount() - start < limit ? "released" : "until the limit");
}

static void Run(char* line)
{
    char* end = line + strcspn(line, "\r");
    *end = '\0';
    char* rest = strchr(line, ' ');
    rest = rest ? rest + 1 : end;
    if (strncmp(line, "load ", 5) == 0) {
        Load(rest);
    } else if (strncmp(line, "free ", 5) == 0) {
        Free((int)Whole(&rest, 10));
    } else if (strncmp(line, "reserve ", 8) == 0) {
        const uintptr_t address = (uintptr_t)Whole(&rest, 16);
        const SIZE_T size = (SIZE_T)Whole(&rest, 16);
        void* at = VirtualAlloc((void*)address, size, MEM_RESERVE, PAGE_NOACCESS);
        Say("reserve %08x", (unsigned)(uintptr_t)at);
    } else if (strncmp(line, "protect ", 8) == 0) {
        const uintptr_t address = (uintptr_t)Whole(&rest, 16);
        const SIZE_T size = (SIZE_T)Whole(&rest, 16);
        const DWORD protection = (DWORD)Whole(&rest, 16);
        DWORD old;
        Say("protect-set %d", VirtualProtect((void*)address, size, protection, &old));
    } else if (strncmp(line, "patch ", 6) == 0) {
        Patch((uintptr_t)Whole(&rest, 16));
    } else if (strncmp(line, "state ", 6) == 0) {
        for (int i = 0; i < 5; ++i)
            *StateByte(i) = (uint8_t)Whole(&rest, 16);
    } else if (strncmp(line, "draw ", 5) == 0) {
        Draw(rest);
    } else if (strncmp(line, "key down", 8) == 0 || strncmp(line, "key up", 6) == 0) {
        const int down = line[4] == 'd';
        char* code = line + (down ? 8 : 6);
        const long key = Whole(&code, 16);
        Key(down, key ? (WORD)key : VK_F9);
    } else if (strncmp(line, "wait ", 5) == 0) {
        Sleep((DWORD)Whole(&rest, 10));
    } else if (strcmp(line, "localtime") == 0) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        Say("localtime %04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
            now.wMinute, now.wSecond);
    } else if (strcmp(line, "code") == 0) {
        Code();
    } else if (strncmp(line, "copy ", 5) == 0) {
        char* to = strchr(rest, ' ');
        if (to == NULL) {
            Say("copy: FROM TO");
            return;
        }
        *to++ = '\0';
        wchar_t from[MAX_PATH * 2], into[MAX_PATH * 2];
        MultiByteToWideChar(CP_UTF8, 0, rest, -1, from, MAX_PATH * 2);
        MultiByteToWideChar(CP_UTF8, 0, to, -1, into, MAX_PATH * 2);
        Say("copy %d", CopyFileW(from, into, FALSE));
    } else if (strncmp(line, "locale ", 7) == 0) {
        const char* set = setlocale(LC_ALL, rest);
        Say("locale %s", set ? set : "(refused)");
    } else if (strncmp(line, "bench ", 6) == 0) {
        Bench((int)Whole(&rest, 10));
    } else if (strncmp(line, "hold ", 5) == 0) {
        Hold(rest);
    } else if (line[0] != '\0' && line[0] != '#') {
        Say("unknown command: %s", line);
    }
}

int wmain(int argc, wchar_t** argv)
{
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (argc != 2) {
        Say("usage: host.exe COMMANDS.txt");
        return 2;
    }
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    static char commands[1 << 16];
    DWORD length = 0;
    if (file == INVALID_HANDLE_VALUE ||
        !ReadFile(file, commands, sizeof commands - 1, &length, NULL)) {
        Say("cannot read the command file");
        return 2;
    }
    CloseHandle(file);
    commands[length] = '\0';
    for (char* line = commands; *line != '\0';) {
        char* next = line + strcspn(line, "\n");
        if (*next == '\n')
            *next++ = '\0';
        Run(line);
        line = next;
    }
    Say("done");
    return 0;
}
