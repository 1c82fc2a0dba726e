// halvdag-check: tells a player, from the files on disk, whether the plugin will install in
// their game and how it reads each line of halvdag.ini, with the plugin's own code. It writes
// nothing, and waits for Enter when started from Explorer so that its answer can be read.
#include <stdlib.h>
#include <windows.h>

#include <string>
#include <vector>

#include "check/game_report.h"
#include "check/settings_report.h"

namespace {

constexpr char kUsage[] =
    "Usage: halvdag-check [--ini SETTINGS.ini] [GAME.exe ...]\n"
    "Checks halvdag.ini (beside this program unless --ini names another) and the game's\n"
    ".exe (each one given, or else each .exe in this folder and the one above). Dropping\n"
    "a file onto halvdag-check.exe does the same.\n"
    "Exit status: 0 all usable, 1 a problem is reported, 2 wrong usage.\n";

std::string Utf8(const std::wstring& text)
{
    std::string out(text.size() * 4, '\0');
    out.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0],
                                   static_cast<int>(out.size()), nullptr, nullptr));
    return out;
}

void Print(const std::string& text)
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(output, &mode)) {  // a console shows UTF-16 whatever its code page
        std::wstring wide(text.size(), L'\0');
        wide.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        &wide[0], static_cast<int>(wide.size())));
        WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

bool EndsWith(const std::wstring& text, const wchar_t* suffix)
{
    const size_t length = wcslen(suffix);
    return text.size() >= length && _wcsicmp(text.c_str() + text.size() - length, suffix) == 0;
}

std::wstring FolderOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

bool IsFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The file's bytes, at most `limit` of them.
std::vector<uint8_t> ReadBytes(const std::wstring& path, DWORD limit)
{
    std::vector<uint8_t> bytes;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    LARGE_INTEGER size;
    if (GetFileSizeEx(file, &size)) {
        bytes.resize(static_cast<size_t>(size.QuadPart < limit ? size.QuadPart : limit));
        DWORD read = 0;
        if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
            read = 0;
        bytes.resize(read);
    }
    CloseHandle(file);
    return bytes;
}

std::vector<std::wstring> ProgramsIn(const std::wstring& folder, const std::wstring& self)
{
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((folder + L"\\*.exe").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return found;
    do {
        const std::wstring path = folder + L"\\" + entry.cFileName;
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            _wcsicmp(path.c_str(), self.c_str()))
            found.push_back(path);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

bool CheckGame(const std::wstring& path, std::string& out)
{
    // The clock routine lies in the first few megabytes of the game's program.
    const std::vector<uint8_t> bytes = ReadBytes(path, 64 << 20);
    out += "\n";
    return ReportGame(Utf8(path), bytes.data(), bytes.size(), out);
}

int Run(int argc, wchar_t** argv)
{
    wchar_t self[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, self, sizeof self / sizeof self[0]);
    const std::wstring selfPath(self, length);

    std::wstring ini = FolderOf(selfPath) + L"\\halvdag.ini";
    std::vector<std::wstring> games;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        if (argument == L"--help" || argument == L"-h" || argument == L"/?") {
            Print(kUsage);
            return 0;
        }
        if (argument == L"--ini") {
            if (i + 1 == argc) {
                Print(std::string("halvdag-check: --ini needs a file\n") + kUsage);
                return 2;
            }
            ini = argv[++i];
            continue;
        }
        if (argument[0] == L'-') {
            Print("halvdag-check: unknown option " + Utf8(argument) + "\n" + kUsage);
            return 2;
        }
        if (!IsFile(argument)) {
            Print("halvdag-check: no such file: " + Utf8(argument) + "\n" + kUsage);
            return 2;
        }
        if (EndsWith(argument, L".ini"))
            ini = argument;
        else
            games.push_back(argument);
    }

    std::string out = "halvdag-check " HALVDAG_VERSION "\n\n";
    std::vector<uint8_t> start = ReadBytes(ini, 512);
    std::string firstLine(start.begin(), start.end());
    firstLine = firstLine.substr(0, firstLine.find('\n'));
    bool fine = ReportSettings({ini.c_str(), Utf8(ini), IsFile(ini), firstLine}, out);

    if (!games.empty()) {
        for (const std::wstring& game : games)
            fine &= CheckGame(game, out);
    } else {
        // Beside the game or in a plugin folder below it: a launcher or an uninstaller may sit
        // there too, so the game is fine when any of them is the game the plugin knows.
        for (const std::wstring& folder : {FolderOf(selfPath), FolderOf(FolderOf(selfPath))}) {
            for (const std::wstring& program : ProgramsIn(folder, selfPath))
                games.push_back(program);
        }
        bool anyMatches = games.empty();
        for (const std::wstring& game : games)
            anyMatches |= CheckGame(game, out);
        if (games.empty())
            out +=
                "\nGame: no .exe beside halvdag-check.exe or in the folder above. Drop the\n"
                "  game's .exe onto halvdag-check.exe to check it.\n";
        fine &= anyMatches;
    }
    Print(out);
    return fine ? 0 : 1;
}

// Explorer gives a double-clicked console program a console of its own, which closes with it.
bool OwnsItsConsole()
{
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const int status = Run(argc, argv);
    if (OwnsItsConsole()) {
        Print("\nPress Enter to close this window.");
        wchar_t line[16];
        DWORD read = 0;
        ReadConsoleW(GetStdHandle(STD_INPUT_HANDLE), line, 16, &read, nullptr);
    }
    return status;
}

namespace __gnu_cxx {

// Nothing here throws, but the C++ runtime's string code could in theory (out of memory), and
// its default handler for that would drag a whole symbol demangler into the program. Ending
// quietly is all a report tool needs.
void __verbose_terminate_handler()
{
    abort();
}

}  // namespace __gnu_cxx
