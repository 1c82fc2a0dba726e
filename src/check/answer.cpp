#include "check/answer.h"

#include "check/decide/plugin_findings.h"
#include "check/decide/running_findings.h"
#include "check/decide/verdict.h"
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

// Everything the answer is made of, found and decided once.
struct Report {
    std::wstring subject;                // the game the answer is about, or empty
    std::vector<RunningGame> instances;  // the subject's runs, if it runs
    std::vector<Judgement> judged;       // what was decided of each of them
    std::vector<std::string> others;     // a line for each other game running
    PluginFiles plugin;                  // the plugin's files around the subject on disk
    std::vector<Finding> files;          // what was decided of them
    std::wstring ini;                    // the settings file reported on
    SettingsFile settings;               // the settings file reported on, read once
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

// The running games, each with the plugin's files around its own program, the copy kept being
// the one it loaded.
std::vector<RunningGame> RunningGamesAround(const std::wstring& found)
{
    std::vector<RunningGame> games;
    for (RunningProgram& program : RunningGames(found)) {
        RunningGame game{program, {}, "", false};
        game.files = FindPluginFiles(program.modules.front().path, {}, L"", LoadedFolder(program));
        games.push_back(game);
    }
    return games;
}

// How much of the report is said: all of it; to fit a window, first without what the notice in
// the game will say, then only what is needed and every problem, and at last without the tool's
// own heading.
enum class Length { kFull, kWithoutNotice, kCompact, kShortest };

Answer Say(const Report& report, const std::string& toolVersion, Length length)
{
    const bool compact = length != Length::kFull && length != Length::kWithoutNotice;
    std::string out = length == Length::kShortest ? "" : "halvdag-check " + toolVersion + "\n\n";
    for (size_t i = 0; i < report.instances.size(); ++i) {
        ReportRunningGame(report.instances[i], report.judged[i], compact, out);
        out += "\n";
    }
    if (report.instances.empty())
        ReportPlugin(report.plugin, report.files, out);
    const Listing listing =
        compact && report.listing == Listing::kChanged ? Listing::kProblems : report.listing;
    const int settingsProblems =
        ReportSettings(report.settings, listing, length == Length::kFull, out);
    if (report.instances.empty())
        ReportPrograms(report.programs, compact, out);
    if (!report.others.empty())
        out += "\n";
    for (const std::string& other : report.others)
        AppendWrapped(out, "Also running: ", "  ", other);

    EndingFacts facts;
    Names names;
    names.ini = Utf8(NameOf(report.ini));
    names.iniExists = report.settings.exists;
    names.iniChecked = !report.subject.empty() || !report.instances.empty();
    names.settingsProblems = settingsProblems;
    facts.settingsProblems = settingsProblems;
    if (report.instances.empty())
        facts.files = report.files;
    for (const FoundProgram& program : report.programs) {
        facts.fits.push_back(program.check.fit);
        names.programs.push_back(SamePath(program.path, report.subject)
                                     ? report.subjectName
                                     : Utf8(NameOf(program.path)));
    }
    for (size_t i = 0; i < report.instances.size(); ++i) {
        facts.runs.push_back(&report.judged[i]);
        names.runs.push_back(&report.instances[i]);
    }
    const Ending ending = DecideEnding(facts);
    const Verdict verdict = SayEnding(ending, names);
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
    GameSearch search{request.programs, request.folders, request.plugins, self, current};
    if (!request.ini.empty())
        search.files.insert(search.files.begin(), request.ini);
    const std::vector<FoundProgram> programs = FindPrograms(search);
    std::vector<GameFit> fits;
    for (const FoundProgram& program : programs)
        fits.push_back(program.check.fit);
    const int best = BestGame(fits);
    const std::wstring found = best < 0 ? L"" : programs[best].path;
    std::vector<RunningGame> running = RunningGamesAround(found);

    // Each running game judged once, by its own folders.
    std::vector<Judgement> judged = JudgeRunningGames(running, toolVersion);

    // The subject: the game found, else the first running game with a problem, else the first.
    report.subject = found;
    for (size_t i = 0; i < running.size() && found.empty(); ++i) {
        const bool problem = HasProblem(judged[i].findings);
        if (report.subject.empty() || problem)
            report.subject = running[i].program.modules.front().path;
        if (problem)
            break;
    }
    NameGames(running, report.subject);

    // Then the plugin around the subject, and copies anywhere else this tool looked.
    std::vector<std::wstring> elsewhere = request.folders;
    for (const std::wstring& plugin : request.plugins)
        AddOnce(elsewhere, FolderOf(plugin));
    AddOnce(elsewhere, FolderOf(self));
    AddOnce(elsewhere, current);
    report.plugin = FindPluginFiles(report.subject, elsewhere, request.ini);
    report.files = PluginFindings(report.plugin, toolVersion);
    std::wstring& ini = report.ini;
    ini = report.plugin.ini;
    std::vector<std::wstring> others;
    bool readTaken = false;
    for (size_t i = 0; i < running.size(); ++i) {
        const RunningGame& game = running[i];
        const std::wstring& path = game.program.modules.front().path;
        if (!SamePath(path, report.subject)) {
            others.push_back(path);
            report.others.push_back(Utf8(path) +
                                    (game.twice ? Format(" (process %lu)", game.program.id) : "") +
                                    ": " + RunningSummary(judged[i], game.program) + ".");
            continue;
        }
        // The settings file the subject's running copy reads, the first that reads one.
        Judgement judgement = judged[i];
        const std::wstring& read = judgement.settings;
        if (!read.empty() && !readTaken) {
            readTaken = true;
            if (request.ini.empty()) {
                ini = read;
            } else if (!SamePath(request.ini, read)) {
                Finding elsewhereRead{Problem::kSettingsElsewhere, Step::kEditThere, request.ini,
                                      read};
                elsewhereRead.settings = true;
                elsewhereRead.running = true;
                elsewhereRead.process = game.program.id;
                judgement.findings.push_back(elsewhereRead);
            }
        }
        report.instances.push_back(game);
        report.judged.push_back(judgement);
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
    const std::vector<uint8_t> text = ReadBytes(ini, kSettingsReadLimit);
    SettingsFile& settings = report.settings;
    settings.path = ini.c_str();
    settings.shownPath = Utf8(ini);
    settings.exists = IsFile(ini);
    settings.text.assign(text.begin(), text.end());
    for (const std::wstring& name : NearSettingsFiles(ini))
        settings.nearNames.push_back(Utf8(name));
    settings.underWine = RunsUnderWine();
    settings.gameFound = !report.subject.empty();

    Answer answer = Say(report, toolVersion, Length::kFull);
    for (const Length shorter : {Length::kWithoutNotice, Length::kCompact, Length::kShortest}) {
        if (Rows(answer.text) <= kScreenRows || report.listing == Listing::kAll)
            break;
        answer = Say(report, toolVersion, shorter);
    }
    return answer;
}
