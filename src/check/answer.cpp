#include "check/answer.h"

#include "check/find/files.h"
#include "check/find/game_search.h"
#include "check/find/paths.h"
#include "check/find/plugin_files.h"
#include "check/find/running_games.h"
#include "check/read/settings_report.h"
#include "check/say/game_report.h"
#include "check/say/plugin_report.h"
#include "check/say/report_text.h"
#include "check/say/running_report.h"

namespace {

// A console window of 25 rows shows the whole report with the wait for Enter under it.
constexpr size_t kScreenRows = 24;

// Settings files are a few kilobytes.
constexpr size_t kSettingsReadLimit = 1 << 20;

// Everything the answer is made of, found once.
struct Report {
    std::wstring subject;                // the game the answer is about, or empty
    std::vector<RunningGame> instances;  // the subject's runs, if it runs
    std::vector<std::string> others;     // a line for each other game running
    PluginFiles plugin;                  // the plugin's files around the subject on disk
    std::wstring ini;
    SettingsFile settings;               // the settings file reported on, read once
    std::string iniNote;                 // a settings file given that the running game ignores
    std::vector<FoundProgram> programs;  // those shown: the game and those dropped or beside it
    std::string subjectName;             // as the last line names the subject not running
    Listing listing;
};

size_t Rows(const std::string& text)
{
    size_t rows = 0;
    for (const char c : text)
        rows += c == '\n';
    return rows;
}

// How the answer names a game's program: by its name, or by its whole path where one of
// `others` has the same name in another folder.
std::string GameName(const std::wstring& path, const std::vector<std::wstring>& others)
{
    bool sameName = false;
    for (const std::wstring& other : others)
        sameName |= !SamePath(other, path) && SamePath(NameOf(other), NameOf(path));
    return Utf8(sameName ? path : NameOf(path));
}

// Names each running game beside the subject and the others, and by its process where the
// same program runs twice.
void NameGames(std::vector<RunningGame>& games, const std::wstring& subject)
{
    std::vector<std::wstring> paths = {subject};
    for (const RunningGame& game : games)
        paths.push_back(game.program.modules.front().path);
    for (RunningGame& game : games) {
        const std::wstring& path = game.program.modules.front().path;
        game.twice = false;
        for (const RunningGame& other : games)
            game.twice |= &other != &game && SamePath(other.program.modules.front().path, path);
        game.name = Shorten(GameName(path, paths), 60);
        if (game.twice)
            game.name += Format(" (process %lu)", game.program.id);
    }
}

// The running games, each with the plugin's files around its own program.
std::vector<RunningGame> RunningGamesAround(const std::wstring& found)
{
    std::vector<RunningGame> games;
    for (RunningProgram& program : RunningGames(found)) {
        std::wstring ini;
        RunningGame game{program, {}, "", false};
        game.files = FindPluginFiles(program.modules.front().path, {}, L"", ini);
        games.push_back(game);
    }
    return games;
}

Answer Say(const Report& report, const std::string& toolVersion, bool compact)
{
    std::string out = "halvdag-check " + toolVersion + "\n\n";
    PluginFinding pluginFinding{PluginState::kReady, "", 0};
    std::vector<RunningFinding> running;
    for (const RunningGame& game : report.instances) {
        running.push_back(ReportRunningGame(game, toolVersion, compact, out));
        out += "\n";
    }
    if (report.instances.empty())
        pluginFinding = ReportPlugin(report.plugin, toolVersion, out);
    int settingsProblems = pluginFinding.settingsProblems;
    if (!report.iniNote.empty()) {
        AppendProblem(out, report.iniNote);
        ++settingsProblems;
    }
    const Listing listing =
        compact && report.listing == Listing::kChanged ? Listing::kProblems : report.listing;
    settingsProblems += ReportSettings(report.settings, listing, out);
    if (report.instances.empty())
        ReportPrograms(report.programs, compact, out);
    if (!report.others.empty())
        out += "\n";
    for (const std::string& other : report.others)
        AppendWrapped(out, "Also running: ", "  ", other);

    Findings findings{Utf8(NameOf(report.ini)),
                      report.settings.exists,
                      settingsProblems,
                      pluginFinding,
                      {},
                      running};
    for (const FoundProgram& program : report.programs) {
        const bool subject = SamePath(program.path, report.subject);
        findings.programs.emplace_back(subject ? report.subjectName : Utf8(NameOf(program.path)),
                                       program.check.fit);
    }
    const Verdict verdict = Decide(findings);
    out += "\n";
    AppendWrapped(out, "", "  ", verdict.settings);
    AppendWrapped(out, "", "  ", verdict.last);
    return {out, verdict};
}

}  // namespace

Answer AnswerFor(const Request& request, const std::wstring& self, const std::string& toolVersion)
{
    Report report;
    const std::wstring current = CurrentFolder();

    // First the game: on disk, and running.
    const std::vector<FoundProgram> programs =
        FindPrograms({request.programs, request.folders, request.ini, self, current});
    std::vector<GameFit> fits;
    for (const FoundProgram& program : programs)
        fits.push_back(program.check.fit);
    const int best = BestGame(fits);
    const std::wstring found = best < 0 ? L"" : programs[best].path;
    std::vector<RunningGame> running = RunningGamesAround(found);

    // Each running game judged once, by its own folders: whether it shows a problem, which
    // settings file its copy of the plugin reads, and its state in a few words.
    std::vector<RunningFinding> judged;
    for (const RunningGame& game : running) {
        std::string unsaid;
        judged.push_back(ReportRunningGame(game, toolVersion, true, unsaid));
    }

    // The subject: the game found, else the first running game with a problem, else the first.
    report.subject = found;
    for (size_t i = 0; i < running.size() && found.empty(); ++i) {
        if (report.subject.empty() || judged[i].problem)
            report.subject = running[i].program.modules.front().path;
        if (judged[i].problem)
            break;
    }
    NameGames(running, report.subject);

    // Then the plugin around the subject, and copies anywhere else this tool looked; the
    // settings file the subject's running copy reads, if it runs with one.
    std::vector<std::wstring> elsewhere = request.folders;
    AddOnce(elsewhere, FolderOf(self));
    AddOnce(elsewhere, current);
    report.plugin = FindPluginFiles(report.subject, elsewhere, request.ini, report.ini);
    std::vector<std::wstring> others;
    bool readTaken = false;
    for (size_t i = 0; i < running.size(); ++i) {
        const RunningGame& game = running[i];
        const std::wstring& path = game.program.modules.front().path;
        if (!SamePath(path, report.subject)) {
            others.push_back(path);
            report.others.push_back(Utf8(path) +
                                    (game.twice ? Format(" (process %lu)", game.program.id) : "") +
                                    ": " + judged[i].summary + ".");
            continue;
        }
        const std::wstring& read = judged[i].settings;
        if (!read.empty() && !readTaken) {
            readTaken = true;
            if (request.ini.empty())
                report.ini = read;
            else if (!SamePath(request.ini, read))
                report.iniNote =
                    "The running game's plugin reads " + Utf8(read) + ", not this file.";
        }
        report.instances.push_back(game);
    }

    // The programs shown: those given, those that may be the game, and the others in the
    // game's folders; not every program in the folders above a download folder.
    for (const FoundProgram& program : programs) {
        if (program.check.fit != GameFit::kNotTheGame || !request.programs.empty() ||
            (!found.empty() && IsBelow(program.path, FolderOf(found))))
            report.programs.push_back(program);
    }
    report.subjectName = GameName(report.subject, others);
    report.listing = request.listAll ? Listing::kAll : Listing::kChanged;

    // Read once, for the report is said again, shorter, when it would not fit a window.
    const std::vector<uint8_t> text = ReadBytes(report.ini, kSettingsReadLimit);
    SettingsFile& settings = report.settings;
    settings.path = report.ini.c_str();
    settings.shownPath = Utf8(report.ini);
    settings.exists = IsFile(report.ini);
    settings.text.assign(text.begin(), text.end());
    for (const std::wstring& name : NearSettingsFiles(report.ini))
        settings.nearNames.push_back(Utf8(name));
    settings.underWine = RunsUnderWine();
    settings.gameFound = !report.subject.empty();

    const Answer full = Say(report, toolVersion, false);
    if (Rows(full.text) > kScreenRows && report.listing != Listing::kAll)
        return Say(report, toolVersion, true);
    return full;
}
