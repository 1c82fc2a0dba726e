// halvdag-check: tells a player, from the files on disk, whether the plugin will run in their
// game and how it reads each line of halvdag.ini, with the plugin's own code. It finds the
// plugin where players put it, writes nothing, and waits for Enter when started from Explorer
// so that its answer can be read.
#include <stdlib.h>
#include <windows.h>

#include <string>
#include <vector>

#include "check/files.h"
#include "check/game_report.h"
#include "check/plugin_files.h"
#include "check/plugin_report.h"
#include "check/report_text.h"
#include "check/settings_report.h"
#include "check/verdict.h"

namespace {

constexpr char kUsage[] =
    "Usage: halvdag-check [--all] [--ini FILE] [GAME.exe | FOLDER | FILE.ini ...]\n"
    "Finds halvdag.dll and the halvdag.ini beside it: beside this program, or in the\n"
    "plugins or scripts folder of the folder it is in, started from or given. Reads\n"
    "halvdag.ini as the plugin does, and checks the game's .exe: each one given, or\n"
    "each found in those folders and the one above. Dropping files or a folder onto\n"
    "halvdag-check.exe does the same; a dropped .ini or .txt is the settings file.\n"
    "  --all, -a, /all   list every setting, not only those changed or misread\n"
    "  --ini FILE        the settings file to check\n"
    "  --version         print the version\n"
    "  --help, /?        print this\n"
    "Exit status: 0 the plugin will work with what was found (finding no game is\n"
    "no problem); 1 something found stops the plugin or is not read by it; 2 wrong\n"
    "usage, or started from inside a zip.\n";

constexpr char kInsideZip[] =
    "halvdag-check is running from inside the zip, where Windows shows its files\n"
    "without unpacking them. Unzip it first (right-click the zip, Extract All), put\n"
    "halvdag.dll and halvdag.ini in your game's plugin folder, and run\n"
    "halvdag-check.exe there.\n";

// Files a player hands over: a settings file, or else a program to check as the game.
constexpr const wchar_t* kSettingsEndings[] = {L".ini", L".txt"};

// The game's own program lies in the first few megabytes; settings files are a few kilobytes.
constexpr size_t kProgramReadLimit = 64 << 20;
constexpr size_t kSettingsReadLimit = 1 << 20;

enum class Action { kHelp, kVersion, kListAll, kIni };

struct Option {
    const wchar_t* name;
    Action action;
};

// Each option in the spellings Windows and Unix users type.
constexpr Option kOptions[] = {
    {L"--help", Action::kHelp},       {L"-h", Action::kHelp},          {L"/?", Action::kHelp},
    {L"-?", Action::kHelp},           {L"/h", Action::kHelp},          {L"/help", Action::kHelp},
    {L"--version", Action::kVersion}, {L"/version", Action::kVersion}, {L"--all", Action::kListAll},
    {L"-a", Action::kListAll},        {L"/all", Action::kListAll},     {L"/a", Action::kListAll},
    {L"--ini", Action::kIni},         {L"/ini", Action::kIni},
};

// What the player asked for, on the command line or by dropping files onto the program.
struct Request {
    bool listAll = false;
    std::wstring ini;                    // the settings file given, or empty
    std::vector<std::wstring> folders;   // each searched as the game's folder
    std::vector<std::wstring> programs;  // each checked as the game
};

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

// Prints why the command line cannot be followed; returns the exit status for wrong usage.
int WrongUsage(const std::string& why, bool withUsage = true)
{
    std::string text;
    AppendWrapped(text, "halvdag-check: ", "  ", why);
    Print(withUsage ? text + kUsage : text);
    return 2;
}

const Option* FindOption(const std::wstring& argument)
{
    for (const Option& option : kOptions) {
        if (SamePath(argument, option.name))
            return &option;
    }
    return nullptr;
}

bool IsSettingsFile(const std::wstring& path)
{
    for (const wchar_t* ending : kSettingsEndings) {
        if (EndsWith(path, ending))
            return true;
    }
    return false;
}

// Takes in one file or folder the player named or dropped; returns an exit status when it
// cannot be, or -1.
int TakeFile(const std::wstring& path, Request& request)
{
    if (EndsWith(path, L".lnk"))
        return WrongUsage(
            Shorten(Utf8(NameOf(path)), 20) + " is a shortcut; drop what it opens instead.", false);
    if (IsFolder(path)) {
        request.folders.push_back(path);
        return -1;
    }
    if (!IsFile(path))
        return WrongUsage("no such file or folder: " + Utf8(path));
    if (!IsSettingsFile(path)) {
        request.programs.push_back(path);
        return -1;
    }
    if (!request.ini.empty())
        return WrongUsage("give one settings file at a time, not also " + Utf8(path));
    request.ini = path;
    return -1;
}

// Fills `request`; returns -1 to go on, or the exit status once the answer is printed.
int ReadArguments(int argc, wchar_t** argv, Request& request)
{
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        const Option* option = FindOption(argument);
        if (option == nullptr && (argument[0] == L'-' || argument[0] == L'/') &&
            !IsFile(argument) && !IsFolder(argument))
            return WrongUsage("unknown option " + Utf8(argument));
        if (option == nullptr) {
            const int status = TakeFile(argument, request);
            if (status >= 0)
                return status;
            continue;
        }
        switch (option->action) {
            case Action::kHelp:
                Print(kUsage);
                return 0;
            case Action::kVersion:
                Print("halvdag-check " HALVDAG_VERSION "\n");
                return 0;
            case Action::kListAll:
                request.listAll = true;
                break;
            case Action::kIni:
                if (i + 1 == argc)
                    return WrongUsage("--ini needs a file");
                if (!IsFile(argv[i + 1]))
                    return WrongUsage("--ini names no file: " + Utf8(argv[i + 1]));
                if (!request.ini.empty())
                    return WrongUsage("give one settings file at a time");
                request.ini = argv[++i];
                break;
        }
    }
    return -1;
}

// Explorer opens a file inside a zip by unpacking it alone into a folder of its own under the
// temporary folder, named after the zip.
bool RunsFromInsideZip(const std::wstring& self)
{
    const std::wstring temp = TempFolder();
    if (temp.empty() || self.size() <= temp.size() || !SamePath(self.substr(0, temp.size()), temp))
        return false;
    const std::wstring below = self.substr(temp.size());
    return EndsWith(below.substr(0, below.find_first_of(L"\\/")), L".zip");
}

struct Program {
    std::wstring path;
    GameFinding finding;
};

// The programs in each folder once, but for this tool and its own kind.
std::vector<std::wstring> ProgramsIn(const std::vector<std::wstring>& folders,
                                     const std::wstring& self)
{
    std::vector<std::wstring> paths;
    for (size_t i = 0; i < folders.size(); ++i) {
        bool seen = false;
        for (size_t j = 0; j < i; ++j)
            seen |= SamePath(folders[i], folders[j]);
        if (seen)
            continue;
        for (const std::wstring& name : FilesIn(folders[i], L"*.exe")) {
            const std::wstring path = JoinPath(folders[i], name);
            if (!SamePath(path, self) && _wcsnicmp(name.c_str(), L"halvdag", 7) != 0)
                paths.push_back(path);
        }
    }
    return paths;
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

int Run(int argc, wchar_t** argv)
{
    Request request;
    const int status = ReadArguments(argc, argv, request);
    if (status >= 0)
        return status;
    const std::wstring self = ProgramPath();
    if (RunsFromInsideZip(self)) {
        Print(kInsideZip);
        return 2;
    }

    // Where the plugin may be: in a folder given, else beside this program or in the folder it
    // was started from, or in the game's folder when this sits in a plugin folder of it.
    const std::wstring home = FolderOf(self);
    std::vector<std::wstring> bases = request.folders;
    if (bases.empty()) {
        bases = {home, CurrentFolder()};
        for (const wchar_t* name : kPluginFolderNames) {
            if (SamePath(NameOf(home), name))
                bases.push_back(FolderOf(home));
        }
    }
    std::wstring ini;
    const PluginFiles plugin = FindPluginFiles(bases, request.ini, ini);

    std::string out = "halvdag-check " HALVDAG_VERSION "\n\n";
    PluginFinding pluginFinding = ReportPlugin(plugin, HALVDAG_VERSION, out);
    const std::vector<uint8_t> text = ReadBytes(ini, kSettingsReadLimit);
    const bool exists = IsFile(ini);
    const int settingsProblems =
        ReportSettings({ini.c_str(), Utf8(ini), exists, std::string(text.begin(), text.end()),
                        NearSettingsFiles(ini), RunsUnderWine()},
                       request.listAll, out);

    // Programs given must be looked at; otherwise each in the game's likely folders: beside
    // this program and the plugin, and the folder above each.
    std::vector<std::wstring> paths = request.programs;
    if (paths.empty()) {
        std::vector<std::wstring> folders = request.folders;
        if (folders.empty())
            folders = {home, FolderOf(home)};
        folders.push_back(plugin.folder);
        folders.push_back(FolderOf(plugin.folder));
        paths = ProgramsIn(folders, self);
    }
    std::vector<Program> programs;
    for (const std::wstring& path : paths) {
        const std::vector<uint8_t> bytes = ReadBytes(path, kProgramReadLimit);
        programs.push_back({path, ExamineGame(Utf8(path), bytes.data(), bytes.size())});
    }
    ReportPrograms(programs, out);

    Findings findings{Utf8(NameOf(ini)),
                      exists,
                      settingsProblems + pluginFinding.settingsProblems,
                      pluginFinding,
                      {}};
    for (const Program& program : programs)
        findings.programs.emplace_back(Utf8(NameOf(program.path)), program.finding.fit);
    const Verdict verdict = Decide(findings);
    out += "\n";
    AppendWrapped(out, "", "  ", verdict.settings);
    AppendWrapped(out, "", "  ", verdict.last);
    Print(out);
    return verdict.status;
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
        // Right under the report, so that a report that fills the window stays on it whole.
        Print("Press Enter to close this window.");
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
