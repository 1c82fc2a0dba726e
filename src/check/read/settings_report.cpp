#include "check/read/settings_report.h"

#include <windows.h>

#include "check/read/ini_lines.h"
#include "check/read/key_table.h"
#include "check/read/unread_lines.h"
#include "check/say/report_text.h"
#include "settings/notice.h"

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char kUtf16Mark[] = "\xFF\xFE";

// At most this many unread lines are spelt out, so that a file of rubbish still gives a report
// that fits a window; all of them are counted.
constexpr size_t kUnreadLinesShown = 20;

std::wstring FromCodePage(const std::string& bytes, UINT codePage)
{
    if (bytes.empty())
        return L"";
    std::wstring text(bytes.size(), L'\0');
    text.resize(MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                                    &text[0], static_cast<int>(text.size())));
    return text;
}

// The file's text as the profile reader decodes it: UTF-16 after its byte order mark, UTF-8
// after one under Wine, and otherwise the system's ANSI code page.
std::wstring DecodedText(const std::string& bytes, bool underWine)
{
    if (bytes.compare(0, 2, kUtf16Mark) == 0) {
        std::wstring text;
        for (size_t at = 2; at + 1 < bytes.size(); at += 2)
            text += static_cast<wchar_t>(static_cast<uint8_t>(bytes[at]) |
                                         static_cast<uint8_t>(bytes[at + 1]) << 8);
        return text;
    }
    if (bytes.compare(0, 3, kUtf8Mark) == 0)
        return FromCodePage(bytes.substr(3), underWine ? CP_UTF8 : CP_ACP);
    return FromCodePage(bytes, CP_ACP);
}

// A UTF-8 byte order mark before a section header: Windows' profile reader takes the mark as
// part of the line, so the header is lost with every key under it; Wine's reads past it.
// Returns the header, or empty when there is no such mark.
std::wstring HeaderBehindMark(const std::string& bytes, const std::vector<IniLine>& lines)
{
    if (bytes.compare(0, 3, kUtf8Mark) != 0 || lines.empty())
        return L"";
    const IniLine& first = lines.front();
    const bool header = first.kind == IniLine::kSection || first.kind == IniLine::kHiddenSection;
    return header ? first.text : L"";
}

// A name Explorer may show as halvdag.ini itself while extensions are hidden; a backup such as
// "halvdag.ini.bak" beside the real file is no mistake.
bool LooksLikeSettings(const std::string& name)
{
    std::string ending = name.substr(name.size() < 4 ? 0 : name.size() - 4);
    for (char& c : ending)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ending == ".ini" || ending == ".txt";
}

}  // namespace

int ReportSettings(const SettingsFile& file, Listing listing, bool withNotice, std::string& out)
{
    AppendWrapped(out, "Settings: ", "  ", file.shownPath);
    if (!file.exists) {
        for (const std::string& name : file.nearNames) {
            AppendProblem(out,
                          "There is \"" + Shorten(name, 40) +
                              "\" here: is that your settings file? The plugin reads only "
                              "halvdag.ini. Rename it to exactly that (Windows may hide the "
                              "end of the name: in Explorer, View, tick File name extensions).");
        }
        out += file.gameFound ? "  No such file: the plugin uses its built-in defaults.\n"
                              : "  No such file here.\n";
        return static_cast<int>(file.nearNames.size());
    }
    int problems = 0;
    const bool marked = file.text.compare(0, 3, kUtf8Mark) == 0;
    const std::wstring text = DecodedText(file.text, file.underWine);
    const std::vector<IniLine> lines = SplitIniLines(text, marked && !file.underWine);

    // The player's line, cut as every line of theirs in a note is.
    const std::string header = Shorten(Utf8(HeaderBehindMark(file.text, lines)), 30);
    const std::string mark =
        "The file starts with a UTF-8 byte order mark, an invisible mark some editors write "
        "first. ";
    if (!header.empty() && file.underWine) {
        AppendWrapped(out, "  ", "  ",
                      mark +
                          "Under Wine, as here, the plugin reads past it; on Windows it "
                          "would hide " +
                          header + ". A comment line first keeps it safe on both.");
    } else if (!header.empty()) {
        AppendProblem(out,
                      mark + "It hides the first line, " + header +
                          ", and so every key under it, from the plugin: save the file as ANSI "
                          "(or UTF-8 without BOM), or put a comment line first.");
        ++problems;
    }
    for (const std::string& name : file.nearNames) {
        if (!LooksLikeSettings(name))
            continue;
        AppendProblem(out, "There is also \"" + Shorten(name, 40) +
                               "\" here, which the plugin ignores: it reads only halvdag.ini. Keep "
                               "your changes in halvdag.ini and delete the other.");
        ++problems;
    }

    const std::vector<KeyLine> table = ReadKeyTable(file.path, lines);
    bool headed = false;
    size_t listed = 0;
    for (const KeyLine& line : table) {
        const bool shown = listing == Listing::kAll || !line.notes.empty() ||
                           (listing == Listing::kChanged && !line.isDefault);
        if (!shown)
            continue;
        if (listing == Listing::kProblems) {
            // Only the problems, to fit a window: each note with its key and value, no table.
            const std::string key =
                line.lineNumber == 0 ? line.name : line.name + "=" + line.written;
            for (const std::string& note : line.notes)
                AppendProblem(out, key + ": " + note);
            ++listed;
            problems += !line.notes.empty();
            continue;
        }
        if (!headed)
            out += "  " + Cell("Key", 26) + Cell("In the file", 15) + "Plugin uses\n";
        headed = true;
        ++listed;
        out += "  " + Cell(line.name, 26) + Cell(line.written, 15) + line.used + "\n";
        out += line.details;
        for (const std::string& note : line.notes)
            AppendWrapped(out, "    ! ", "      ", note);
        problems += !line.notes.empty();
    }

    const std::vector<std::string> unread = UnreadLines(lines);
    for (size_t i = 0; i < unread.size() && i < kUnreadLinesShown; ++i)
        AppendProblem(out, unread[i]);
    if (unread.size() > kUnreadLinesShown)
        AppendProblem(out, "and " + std::to_string(unread.size() - kUnreadLinesShown) +
                               " more lines that the plugin does not read");
    problems += static_cast<int>(unread.size());

    if (listed == 0 && problems == 0 && listing == Listing::kProblems)
        out += "  Every setting is read as written.\n";
    else if (listed == 0 && problems == 0)
        out += "  Every setting is read as written, and all are at their defaults.\n";
    else if (listing == Listing::kChanged)
        out += "  The settings not listed are at their defaults.\n";

    // What the game says of this file after a read, in the plugin's own words; left out of a
    // report that must fit a window.
    char notice[kNoticeMaxLength + 1];
    const bool notices = NoticeForFile(file.path, true, notice);
    // One row, however long the notice: 63 characters at most after the 16 of the heading.
    if (listing != Listing::kProblems && withNotice)
        out += std::string("  After a read: ") + (notices ? notice : "nothing (Notices=0)") + "\n";
    return problems;
}
