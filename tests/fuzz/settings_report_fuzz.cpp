// halvdag-check's report on a settings file of any bytes, as Windows' profile reader and as
// Wine's reads it. Besides never reading or writing out of bounds and every line fitting a
// classic console (79 columns), the report must say what the plugin does:
// - the table's "Plugin uses" column is what the plugin's own load of the same bytes gives;
// - each problem is marked with "!" once (a key's notes are one problem), and the count in the
//   closing line is the number of problems marked;
// - a file written back from what the plugin uses, which it reads as written, gets no "!".
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <sstream>
#include <string>
#include <vector>

#include "check/read/setting_names.h"
#include "check/read/settings_report.h"
#include "check/say/report_text.h"
#include "check/say/verdict.h"
#include "fake_windows.h"
#include "host_double.h"
#include "render/clock_state.h"
#include "settings/parse_number.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_state.h"

namespace {

const std::wstring kFolder = L"C:\\Games\\Game\\plugins\\";
const std::wstring kIni = kFolder + L"halvdag.ini";
constexpr char kDefault[] = " (default)";
// Where the "Plugin uses" column starts: the row's indent, the key's cell and the value's.
constexpr size_t kUsedColumn = 2 + 27 + 16;

std::string failedInput;  // what is shown when a property fails

[[noreturn]] void Fail(const std::string& what, const std::string& report)
{
    fprintf(stderr, "%s\n%sreport:\n", what.c_str(), failedInput.c_str());
    fwrite(report.data(), 1, report.size(), stderr);
    abort();
}

size_t Columns(const std::string& line)
{
    size_t columns = 0;
    for (const char c : line)
        columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

// The line from its `column`-th column on.
std::string From(const std::string& line, size_t column)
{
    for (size_t at = 0; at < line.size(); ++at) {
        if ((static_cast<unsigned char>(line[at]) & 0xC0) != 0x80 && column-- == 0)
            return line.substr(at);
    }
    return "";
}

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::string RowStart(const wchar_t* section, const wchar_t* key)
{
    return "  " + Cell("[" + Utf8(section) + "] " + Utf8(key), 26);
}

// What the plugin makes of the file: its own first load, through the same doubles.
Settings PluginReads(const std::string& file, bool underWine)
{
    fake::Reset();
    fake::moduleFileName = kFolder + L"halvdag.dll";
    fake::SetProfileText(kIni, file, underWine);
    clockState = ClockState{};
    settingsState = SettingsState{};
    settings = Settings{};
    if (!EnsureSettingsReady())
        abort();
    return settings;
}

// The report on the file, with every key listed; `problems` gets the count it returns.
std::string Report(const std::string& file, bool underWine,
                   const std::vector<std::string>& nearNames, int& problems)
{
    fake::Reset();
    fake::SetProfileText(kIni, file, underWine);
    std::string out;
    problems = ReportSettings({kIni.c_str(), Utf8(kIni), true, file, nearNames, underWine},
                              Listing::kAll, true, out);
    for (const std::string& line : Lines(out)) {
        if (Columns(line) > kLineWidth)
            Fail("a line of " + std::to_string(Columns(line)) + " columns: " + line, out);
    }
    if (out.empty() || out.back() != '\n')
        Fail("the report does not end its last line", out);
    return out;
}

// The "Plugin uses" column of the key's row, without the mark of a default; "" when the row is
// not there once.
std::string Used(const std::vector<std::string>& lines, const std::string& rowStart,
                 const std::string& defaultText)
{
    std::string used;
    int rows = 0;
    for (const std::string& line : lines) {
        if (StartsWith(line, rowStart)) {
            used = From(line, kUsedColumn);
            ++rows;
        }
    }
    if (rows != 1)
        return "";
    const size_t mark = used.size() - std::min(used.size(), strlen(kDefault));
    if (used.compare(mark, std::string::npos, kDefault) == 0 && used.substr(0, mark) == defaultText)
        return used.substr(0, mark);
    return used;
}

std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// What the column shows for a text key at its default: the default, as the plugin stores it.
std::string DefaultShown(const TextSettingRow& row)
{
    Settings defaults;
    StoreTextSetting(defaults, row, row.defaultText);
    char name[kKeyNameSize];
    NameKey(defaults.reloadKey, name);
    return std::wstring(row.key) == L"ReloadKey" ? name : Utf8(row.defaultText);
}

// The settings the table says the plugin uses, built from its column as the plugin would store
// each text, and the column's texts, for writing the file back.
Settings TableSays(const std::string& report, std::vector<std::string>& texts)
{
    const std::vector<std::string> lines = Lines(report);
    Settings said;
    for (const SettingRow& row : kSettingRows) {
        const std::string used = Used(lines, RowStart(row.section, row.key), "");
        double value = 0;
        const std::string number = used.substr(0, used.find(' '));
        if (used.empty() || ParseNumber(number.c_str(), value) != number.c_str() + number.size())
            Fail("no row, or no number, for " + Utf8(row.key) + ": \"" + used + "\"", report);
        StoreSetting(said, row, static_cast<float>(value));
    }
    texts.clear();
    for (const TextSettingRow& row : kTextSettingRows) {
        const std::string used = Used(lines, RowStart(row.section, row.key), DefaultShown(row));
        if (used.empty() || StoreTextSetting(said, row, Wide(used).c_str()) != TextProblem::kNone)
            Fail("no row, or a text the plugin cannot use, for " + Utf8(row.key) + ": \"" + used +
                     "\"",
                 report);
        texts.push_back(used);
    }
    return said;
}

bool Same(const Settings& a, const Settings& b)
{
    for (const SettingRow& row : kSettingRows) {
        const bool same = row.real ? a.*row.real == b.*row.real : a.*row.whole == b.*row.whole;
        if (!same)
            return false;
    }
    const auto sameKey = [](const HotKey& x, const HotKey& y) {
        return x.virtualKey == y.virtualKey && x.modifiers == y.modifiers;
    };
    return strcmp(a.clockFormat.steps, b.clockFormat.steps) == 0 &&
           strcmp(a.switchFormat.steps, b.switchFormat.steps) == 0 &&
           strcmp(a.amText.text, b.amText.text) == 0 && strcmp(a.pmText.text, b.pmText.text) == 0 &&
           sameKey(a.reloadKey, b.reloadKey) && sameKey(a.switchKey, b.switchKey) &&
           a.time == b.time && a.switchTime == b.switchTime;
}

// The problems the report marks with "!": each line that starts a problem, the lines it runs
// on to left aside; a key's notes, however many, once; "and N more lines" as N.
int Marked(const std::string& report)
{
    enum { kOther, kRow, kNote, kProblem } state = kOther;
    int marked = 0;
    static const std::vector<std::string> rowStarts = [] {
        std::vector<std::string> starts;
        for (const SettingRow& setting : kSettingRows)
            starts.push_back(RowStart(setting.section, setting.key));
        for (const TextSettingRow& setting : kTextSettingRows)
            starts.push_back(RowStart(setting.section, setting.key));
        return starts;
    }();
    for (const std::string& line : Lines(report)) {
        bool row = false;
        for (const std::string& start : rowStarts)
            row |= StartsWith(line, start);
        int more = 0;
        if (StartsWith(line, "  ! ")) {
            marked += sscanf(line.c_str(), "  ! and %d more lines", &more) == 1 ? more : 1;
            state = kProblem;
        } else if (state == kProblem && StartsWith(line, "    ")) {
            continue;
        } else if ((state == kRow || state == kNote) && StartsWith(line, "    ! ")) {
            marked += state == kRow;
            state = kNote;
        } else if (state == kNote && StartsWith(line, "      ")) {
            continue;
        } else if (row) {
            state = kRow;
        } else if (state == kRow && (StartsWith(line, "    at ") || StartsWith(line, "      "))) {
            continue;  // what the clock shows with the format of the row above
        } else if (line.find("! ") != std::string::npos &&
                   line.find_first_not_of(' ') == line.find("! ")) {
            Fail("a line marked ! that is no problem: " + line, report);
        } else {
            state = kOther;
        }
    }
    return marked;
}

// The count the closing line gives for a report that returned `problems`.
int Closing(int problems)
{
    Names names;
    names.ini = "halvdag.ini";
    names.iniExists = true;
    names.settingsProblems = problems;
    EndingFacts facts;
    facts.settingsProblems = problems;
    const std::string line = SayEnding(DecideEnding(facts), names).settings;
    int count = 0;
    return sscanf(line.c_str(), "halvdag.ini: %d problem", &count) == 1 ? count : 0;
}

// A value as the file writes it back: a text with nothing a reader could take differently.
bool Plain(const std::string& text)
{
    return !text.empty() && text.find_first_of(";#\"'") == std::string::npos &&
           text.front() != ' ' && text.back() != ' ';
}

// The settings the plugin uses, written back as a file it reads as written: every number, and
// each text that is plain.
std::string WrittenBack(const Settings& used, const std::vector<std::string>& texts)
{
    std::string file;
    for (const wchar_t* section : kSections) {
        file += "[" + Utf8(section) + "]\r\n";
        for (const SettingRow& row : kSettingRows) {
            if (SectionIndex(row.section) != SectionIndex(section))
                continue;
            file += Utf8(row.key) + "=" +
                    (row.real ? Number(used.*row.real) : std::to_string(used.*row.whole)) + "\r\n";
        }
        for (size_t i = 0; i < texts.size(); ++i) {
            const TextSettingRow& row = kTextSettingRows[i];
            if (SectionIndex(row.section) == SectionIndex(section) && Plain(texts[i]))
                file += Utf8(row.key) + "=" + texts[i] + "\r\n";
        }
    }
    return file;
}

// Whether a format shows a letter as written outside quotes, which another clock would read as
// a code: the tool advises quotes, or the code meant.
bool ShowsALetterAsWritten(const std::string& format)
{
    const std::wstring text = Wide(format);
    for (FormatPiece piece = ReadFormatPiece(text.c_str()); piece.kind != FormatPiece::kEnd;
         piece = ReadFormatPiece(piece.text + piece.length)) {
        const wchar_t c = piece.text[0];
        if (piece.kind == FormatPiece::kCharacter &&
            ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')))
            return true;
    }
    return false;
}

// The problems a file read as written still has, one for each key the tool advises on however
// many notes it gets: a format's letters, AM or PM shown twice or beside a 24-hour clock, and a
// second look, or its time, that no key switches to.
int AdvisedAgainst(const Settings& used, const std::vector<std::string>& texts)
{
    bool format = false, switchFormat = false;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::wstring key = kTextSettingRows[i].key;
        const bool letters = Plain(texts[i]) && ShowsALetterAsWritten(texts[i]);
        format |= key == L"Format" && letters;
        switchFormat |= key == L"SwitchFormat" && letters;
    }
    const ClockFormat gamesOwn = GamesOwnFormat();
    switchFormat |=
        used.switchKey.virtualKey == 0 && strcmp(used.switchFormat.steps, gamesOwn.steps) != 0;
    const bool labels =
        (ShowsHalf(used.clockFormat.steps) || (used.clockFormat.hours & kHours24) != 0) &&
        used.labels > 0;
    const bool switchTime = used.switchKey.virtualKey == 0 && used.switchTime != TimeSource::kGame;
    return format + switchFormat + labels + switchTime;
}

std::string Shown(const std::string& file)
{
    std::string shown;
    for (const unsigned char c : file) {
        char escaped[8];
        snprintf(escaped, sizeof escaped, c >= ' ' && c <= '~' && c != '\\' ? "%c" : "\\x%02X", c);
        shown += escaped;
    }
    return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file(reinterpret_cast<const char*>(data), size);
    for (const bool underWine : {false, true}) {
        failedInput =
            std::string(underWine ? "as Wine" : "as Windows") + " reads: \"" + Shown(file) + "\"\n";
        const Settings plugin = PluginReads(file, underWine);
        int problems = 0;
        // A copy beside it under a near name is always one problem.
        const std::string report = Report(file, underWine, {"halvdag.ini.txt"}, problems);
        std::vector<std::string> texts;
        if (!Same(TableSays(report, texts), plugin))
            Fail("the table's \"Plugin uses\" is not what the plugin uses", report);
        const int marked = Marked(report);
        if (problems < 1 || marked != problems || Closing(problems) != problems)
            Fail(std::to_string(problems) + " problems counted, " + std::to_string(marked) +
                     " marked, " + std::to_string(Closing(problems)) + " in the closing line",
                 report);

        // What the plugin uses, written back, is read as written: no problem but the advice on
        // keys that mean something for each other, and the same values.
        const std::string back = WrittenBack(plugin, texts);
        failedInput += "written back: \"" + Shown(back) + "\"\n";
        const Settings readBack = PluginReads(back, underWine);
        const std::string again = Report(back, underWine, {}, problems);
        std::vector<std::string> textsAgain;
        if (problems != AdvisedAgainst(readBack, texts) || Marked(again) != problems)
            Fail("a file the plugin reads as written has problems", again);
        if (!Same(TableSays(again, textsAgain), readBack))
            Fail("written back, the table's \"Plugin uses\" is not what the plugin uses", again);
        Settings wanted = readBack;
        for (size_t i = 0; i < texts.size(); ++i) {
            if (!Plain(texts[i]))  // not written back: the default was read instead
                StoreTextSetting(wanted, kTextSettingRows[i], Wide(texts[i]).c_str());
        }
        if (!Same(wanted, plugin))
            Fail("written back, the plugin reads other values", again);
    }
    // What the doubles hold is freed within the run: the fuzzer looks for leaks, slowly, after
    // every run that ends with memory not freed.
    fake::Reset();
    host::Reset();
    return 0;
}
