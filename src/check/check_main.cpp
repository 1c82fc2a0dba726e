// halvdag-check: tells a player, from the files on disk, whether the plugin will install in
// their game and how it reads each line of halvdag.ini, with the plugin's own code. It writes
// nothing, and waits for Enter when started from Explorer so that its answer can be read.
#include <stdlib.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "check/game_report.h"
#include "check/report_text.h"
#include "check/settings_report.h"

namespace {

constexpr char kUsage[] =
    "Usage: halvdag-check [--all] [--ini SETTINGS.ini] [GAME.exe ...]\n"
    "Checks halvdag.ini (beside this program, unless --ini names another) and the\n"
    "game's .exe (each one given, or else each .exe in this folder and the one\n"
    "above). Dropping a file onto halvdag-check.exe does the same.\n"
    "  --all  list every setting, not only those changed or not read as written\n"
    "Exit status: 0 all usable, 1 a problem is reported, 2 wrong usage.\n";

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

// The names of the files in `folder` that match `pattern`, folders left out.
std::vector<std::wstring> FilesIn(const std::wstring& folder, const wchar_t* pattern)
{
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((folder + L"\\" + pattern).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return found;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            found.push_back(entry.cFileName);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

std::wstring NameOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Files beside a missing settings file that are probably it under another name: most often
// "halvdag.ini.txt", saved by an editor while Explorer hides extensions.
std::vector<std::string> NearNames(const std::wstring& ini)
{
    std::vector<std::string> found;
    const std::wstring wanted = Lower(NameOf(ini));
    const std::wstring stem = wanted.substr(0, wanted.rfind(L".ini"));
    for (const std::wstring& name : FilesIn(FolderOf(ini), L"*")) {
        const std::wstring lower = Lower(name);
        if (lower != wanted && lower.find(stem) != std::wstring::npos &&
            lower.find(L".ini") != std::wstring::npos)
            found.push_back(Utf8(name));
    }
    return found;
}

struct Program {
    std::wstring path;
    GameFinding finding;
};

Program ExamineProgram(const std::wstring& path)
{
    // The clock routine lies in the first few megabytes of the game's program.
    const std::vector<uint8_t> bytes = ReadBytes(path, 64 << 20);
    return {path, ExamineGame(Utf8(path), bytes.data(), bytes.size())};
}

// The programs' reports: each one that may be the game in full, then one line for each that
// plainly is not.
void ReportPrograms(const std::vector<Program>& programs, std::string& out)
{
    for (const Program& program : programs) {
        if (program.finding.fit != GameFit::kNotTheGame)
            out += "\n" + program.finding.report;
    }
    bool headed = false;
    for (const Program& program : programs) {
        if (program.finding.fit != GameFit::kNotTheGame)
            continue;
        if (!headed)
            out += "\nNot the game:\n";
        headed = true;
        AppendWrapped(out, "  ", "    ",
                      Utf8(NameOf(program.path)) + ": " + program.finding.report);
    }
}

// The last word: which program decides whether the plugin works, and what that means. The
// best finding wins: a program that works, then one a mod changed, then another build.
std::string GameVerdict(const std::vector<Program>& programs)
{
    if (programs.empty())
        return "No game found here: drop your game's .exe onto halvdag-check.exe.";
    for (const GameFit fit : {GameFit::kWorks, GameFit::kChangedByMod, GameFit::kOtherBuild}) {
        for (const Program& program : programs) {
            if (program.finding.fit != fit)
                continue;
            const std::string name = Utf8(NameOf(program.path));
            switch (fit) {
                case GameFit::kWorks:
                    return "Your game, " + name +
                           ", has the four places the plugin needs: it will work.";
                case GameFit::kChangedByMod:
                    return name + " was changed by another mod where the plugin needs it: " +
                           "the plugin stays switched off.";
                default:
                    return name + " is another build of the game: the plugin stays switched off.";
            }
        }
    }
    if (programs.size() == 1)
        return Utf8(NameOf(programs[0].path)) +
               " is not the game the plugin was made for: drop your game's .exe onto "
               "halvdag-check.exe.";
    return "None of these programs is the game the plugin was made for: drop your game's .exe "
           "onto halvdag-check.exe.";
}

std::string SettingsVerdict(const std::wstring& ini, bool exists, int problems)
{
    const std::string name = Utf8(NameOf(ini));
    if (!exists)
        return name + ": not found, so the plugin uses its defaults" +
               (problems > 0 ? " (see the ! above)." : ".");
    if (problems > 0)
        return name + ": " + std::to_string(problems) + (problems == 1 ? " problem" : " problems") +
               ", marked with ! above.";
    return name + ": every setting is read as written.";
}

int Run(int argc, wchar_t** argv)
{
    wchar_t self[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, self, sizeof self / sizeof self[0]);
    const std::wstring selfPath(self, length);

    std::wstring ini = FolderOf(selfPath) + L"\\halvdag.ini";
    std::vector<std::wstring> games;
    bool listAll = false;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        if (argument == L"--help" || argument == L"-h" || argument == L"/?") {
            Print(kUsage);
            return 0;
        }
        if (argument == L"--all") {
            listAll = true;
            continue;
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
    const bool exists = IsFile(ini);
    const int problems = ReportSettings({ini.c_str(), Utf8(ini), exists, firstLine,
                                         exists ? std::vector<std::string>{} : NearNames(ini)},
                                        listAll, out);

    // Dropped or named programs must each be the game. Otherwise look beside this program and
    // in the folder above, where a launcher or an uninstaller may sit too: there the game is
    // fine when any of them is the game the plugin knows.
    const bool named = !games.empty();
    if (!named) {
        for (const std::wstring& folder : {FolderOf(selfPath), FolderOf(FolderOf(selfPath))}) {
            for (const std::wstring& name : FilesIn(folder, L"*.exe")) {
                const std::wstring path = folder + L"\\" + name;
                if (_wcsicmp(path.c_str(), selfPath.c_str()) != 0)
                    games.push_back(path);
            }
        }
    }
    std::vector<Program> programs;
    for (const std::wstring& game : games)
        programs.push_back(ExamineProgram(game));
    ReportPrograms(programs, out);

    const auto works = [](const Program& program) {
        return program.finding.fit == GameFit::kWorks;
    };
    // No program found is nothing to hold against the player: the verdict says what to do.
    const bool gameFine =
        named ? std::all_of(programs.begin(), programs.end(), works)
              : programs.empty() || std::any_of(programs.begin(), programs.end(), works);

    out += "\n";
    AppendWrapped(out, "", "  ", SettingsVerdict(ini, exists, problems));
    AppendWrapped(out, "", "  ", GameVerdict(programs));
    Print(out);
    return problems == 0 && gameFine ? 0 : 1;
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
