// halvdag-check: tells a player whether the plugin runs in their game and how it reads each line
// of halvdag.ini, with the plugin's own code. This is the program: its arguments, the answer
// (answer.h) printed to the console, and the exit status. It writes nothing, reads other
// programs without touching them, and waits for Enter when started from Explorer so that its
// answer can be read.
#include <stdlib.h>
#include <windows.h>

#include <string>
#include <vector>

#include "check/answer.h"
#include "check/find/files.h"
#include "check/find/paths.h"
#include "check/request.h"
#include "check/say/report_text.h"

namespace {

constexpr char kUsage[] =
    "Usage: halvdag-check [--all] [--ini FILE] [GAME.exe | FOLDER | FILE.ini ...]\n"
    "With the game running, reads it: whether it has loaded halvdag.dll, from where,\n"
    "and what the plugin says it drew. It only reads the game.\n"
    "Otherwise finds the game: each .exe or folder given, else in the folder this\n"
    "program is in or was started from and the two above; then halvdag.dll in the\n"
    "game's plugins folder, its scripts folder or beside its .exe. Reads the\n"
    "halvdag.ini beside it as the plugin does. Dropping files or a folder onto\n"
    "halvdag-check.exe does the same: a .ini, or a text that reads as one, is the\n"
    "settings file; halvdag.dll is named where it is, with the game around it.\n"
    "  --all, -a, /all   list every setting, not only those changed or misread\n"
    "  --ini FILE        the settings file to check\n"
    "  --version         print the version\n"
    "  --help, /?        print this\n"
    "Exit status: 0 the plugin will work with what was found (finding no game is\n"
    "no problem); 1 something found stops the plugin or is not read by it; 2 wrong\n"
    "usage, a shortcut, a file to drop something else instead of, or started from\n"
    "inside a zip.\n";

constexpr char kInsideZip[] =
    "halvdag-check is running from inside the zip, where Windows shows its files\n"
    "without unpacking them. Unzip it first (right-click the zip, Extract All), put\n"
    "halvdag.dll and halvdag.ini in your game's plugin folder, and run\n"
    "halvdag-check.exe there.\n";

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

// Takes in one file or folder the player named or dropped; returns an exit status when it
// cannot be, or -1.
int TakeFile(const std::wstring& path, Request& request)
{
    std::string said;
    switch (TakeDropped(path, ProgramPath(), request, said)) {
        case Taken::kWrongUsage:
            return WrongUsage(said);
        case Taken::kDropOther:
            return WrongUsage(said, false);
        case Taken::kTaken:
        default:
            return -1;
    }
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
            const int status = TakeFile(WindowsPath(argument), request);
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
                if (!IsFile(WindowsPath(argv[i + 1])))
                    return WrongUsage("--ini names no file: " + Utf8(argv[i + 1]));
                if (!request.ini.empty())
                    return WrongUsage("give one settings file at a time");
                request.ini = WindowsPath(argv[++i]);
                break;
        }
    }
    return -1;
}

int Run(int argc, wchar_t** argv)
{
    Request request;
    const int status = ReadArguments(argc, argv, request);
    if (status >= 0)
        return status;
    const std::wstring self = ProgramPath();
    if (IsInsideZip(self, TempFolder())) {
        Print(kInsideZip);
        return 2;
    }

    const Answer answer = AnswerFor(request, self, HALVDAG_VERSION);
    Print(answer.text);
    return answer.verdict.status;
}

// Explorer gives a double-clicked console program a console of its own, which closes with it;
// started from a command prompt, the program shares the prompt's. Under Wine, a program started
// from a Unix terminal also has a console of its own, but a hidden one that leaves the terminal
// as it was, while Wine's Explorer and the desktop's "open with Wine" give a window on screen.
bool OwnsItsConsole()
{
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1)
        return false;
    return !RunsUnderWine() || IsWindowVisible(GetConsoleWindow());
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
