#include "check/read/unread_lines.h"

#include <iterator>

#include "check/find/paths.h"
#include "check/read/setting_names.h"
#include "check/say/report_text.h"
#include "settings/problem_words.h"

namespace {

// Player text in a note: one line's worth at most, so a note stays a few lines long.
std::string Shown(const std::wstring& text)
{
    return Shorten(Utf8(text), 30);
}

std::string LineNumber(const IniLine& line)
{
    return "line " + std::to_string(line.number) + ": ";
}

bool IsKnownSection(const std::wstring& name)
{
    return SectionIndex(name) < std::size(kSections);
}

// The sections where the plugin reads this key: "[AMPM]", or "[Clock] or [AMPM]".
std::string SectionsOf(const std::wstring& key)
{
    std::string found;
    for (const wchar_t* section : kSections) {
        if (IsKnownKey(section, key))
            found += (found.empty() ? "[" : " or [") + Utf8(section) + "]";
    }
    return found;
}

// "a", "a and b", "a, b and 3 more" of up to the first two.
std::string Listed(const std::vector<std::string>& items)
{
    std::string text = items[0];
    if (items.size() > 1)
        text += " and " + items[1];
    if (items.size() > 2)
        text += " and " + std::to_string(items.size() - 2) + " more";
    return text;
}

// The line the plugin reads `key` from in the section line `section`, or null.
const IniLine* KeyIn(const std::vector<IniLine>& lines, size_t section, const std::wstring& key)
{
    for (size_t i = section + 1; i < lines.size() && lines[i].section == section; ++i) {
        if (lines[i].kind == IniLine::kKey && lines[i].first == i &&
            Lower(lines[i].name) == Lower(key))
            return &lines[i];
    }
    return nullptr;
}

// A section the plugin reads, written again: the keys under it that belong there are all
// ignored. Empty when none does; keys that do not belong are told apart, each with its reason.
// Advice that, followed, leaves no problem behind: a key the first section lacks is moved
// there; one it sets already is kept once, where the plugin reads it.
std::string RepeatedSection(const std::vector<IniLine>& lines, size_t at)
{
    const IniLine& header = lines[at];
    std::vector<std::string> unread, moved, kept, there, deleted;
    for (size_t i = at + 1; i < lines.size() && lines[i].section == at; ++i) {
        if (lines[i].kind != IniLine::kKey || !IsKnownKey(header.name, lines[i].name))
            continue;
        unread.push_back(Shown(lines[i].text));
        if (const IniLine* read = KeyIn(lines, header.section, lines[i].name)) {
            kept.push_back(Shown(read->name));
            there.push_back(std::to_string(read->number));
            deleted.push_back(Shown(lines[i].text));
        } else {
            moved.push_back(Shown(lines[i].text));
        }
    }
    if (unread.empty())
        return "";
    const IniLine& first = lines[header.section];
    std::string text = LineNumber(header) + "[" + Shown(header.name) +
                       "] again: the plugin reads only the [" + Shown(first.name) + "] of line " +
                       std::to_string(first.number) + ", so " + Listed(unread) +
                       (unread.size() == 1 ? " is not read" : " are not read");
    if (!moved.empty())
        text += ": move " + (kept.empty() ? (moved.size() == 1 ? "it" : "them") : Listed(moved)) +
                " there";
    if (kept.size() == 1)
        text += (moved.empty() ? ". Line " : "; line ") + there[0] + " sets " + kept[0] +
                " there already: keep the value you want on line " + there[0] + " and delete " +
                deleted[0];
    else if (!kept.empty())
        text += (moved.empty() ? ". " : "; ") + Listed(kept) + " are set there already (lines " +
                Listed(there) + "): keep the values you want there and delete " + Listed(deleted);
    return text + ".";
}

// The first section line of that name, or null when the file has none.
const IniLine* FirstSection(const std::vector<IniLine>& lines, const std::wstring& name)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == IniLine::kSection && lines[i].section == i &&
            Lower(lines[i].name) == Lower(name))
            return &lines[i];
    }
    return nullptr;
}

// Where a key written on `line` is read: nothing to add when it is read right there; else the
// section line it belongs under, so that the advice is final, not a step to the next problem.
std::string WhereToWrite(const std::vector<IniLine>& lines, const IniLine& line,
                         const std::wstring& key)
{
    const IniLine* header = line.section == kNoSection ? nullptr : &lines[line.section];
    std::wstring section;
    if (header != nullptr && header->kind == IniLine::kSection && IsKnownKey(header->name, key)) {
        section = header->name;
    } else {
        for (const wchar_t* known : kSections) {
            if (section.empty() && IsKnownKey(known, key))
                section = known;
        }
    }
    const IniLine* first = FirstSection(lines, section);
    if (first == nullptr)
        return " in a section [" + Utf8(section) + "]";
    if (header == first)
        return "";
    return " under the [" + Shown(first->name) + "] of line " + std::to_string(first->number);
}

// A section line with a note after it that holds "]", "[AMPM] ; the labels [AM/PM]": the reader
// takes everything up to the last "]" for the section's name, so the keys under it are not read
// where the player meant them. Returns the section meant, or empty when the line is not that.
std::wstring MeantSection(const IniLine& line)
{
    const size_t bracket = line.name.find(L']');
    if (line.kind != IniLine::kSection || bracket == std::wstring::npos)
        return L"";
    const std::wstring meant = Trim(line.name.substr(0, bracket));
    return IsKnownSection(meant) ? meant : L"";
}

bool HasKeys(const std::vector<IniLine>& lines, size_t header)
{
    for (size_t i = header + 1; i < lines.size() && lines[i].section == header; ++i) {
        if (lines[i].kind == IniLine::kKey)
            return true;
    }
    return false;
}

// A line without "=": most often a key written with ":" or a space, or a section header
// without its closing bracket.
std::string WithoutEquals(const std::vector<IniLine>& lines, const IniLine& line)
{
    const std::wstring& text = line.text;
    const std::string head = LineNumber(line) + "\"" + Shown(text) + "\"";
    const std::string noEquals = ProblemWords(ReadProblem::kNoEquals);
    if (text[0] == L'[')
        return head + " is not a section: write [" + Shown(Trim(text.substr(1))) + "]";
    const size_t end = text.find_first_of(L": \t");
    const std::wstring word = text.substr(0, end);
    const size_t value = end == std::wstring::npos ? end : text.find_first_not_of(L": \t", end);
    const std::wstring rest = value == std::wstring::npos ? L"" : text.substr(value);
    if (!SectionsOf(word).empty())
        return head + noEquals + ", so it is not read: write " + Shown(word) + "=" + Shown(rest) +
               WhereToWrite(lines, line, word);
    return head + noEquals + ", so it is not read (start a note with ;)";
}

}  // namespace

std::vector<std::string> UnreadLines(const std::vector<IniLine>& lines)
{
    std::vector<std::string> unread;
    for (size_t i = 0; i < lines.size(); ++i) {
        const IniLine& line = lines[i];
        const IniLine* header = line.section == kNoSection ? nullptr : &lines[line.section];
        // A line opening with "#" is no note to the profile reader, but a key whose name starts
        // with "#", or nothing: the plugin never asks for such a name, so, as the player meant
        // it, the line is read by nobody.
        if (!line.text.empty() && line.text[0] == L'#')
            continue;
        const bool misread = header != nullptr && !MeantSection(*header).empty();
        if (line.kind == IniLine::kSection && misread && line.section == i) {
            if (HasKeys(lines, i))
                unread.push_back(LineNumber(line) + "\"" + Shown(line.text) +
                                 "\" is not read as [" + Utf8(MeantSection(line)) +
                                 "]: the plugin takes all up to the last ] for the section's "
                                 "name, so the keys under it are not read. Put the note on a "
                                 "line of its own.");
        } else if (line.kind == IniLine::kSection && line.section != i &&
                   IsKnownSection(line.name)) {
            const std::string repeated = RepeatedSection(lines, i);
            if (!repeated.empty())
                unread.push_back(repeated);
        } else if (line.kind == IniLine::kNoEquals) {
            unread.push_back(WithoutEquals(lines, line));
        } else if (line.kind != IniLine::kKey) {
            continue;
        } else if (header == nullptr) {
            const std::string where = SectionsOf(line.name);
            unread.push_back(LineNumber(line) + Shown(line.text) +
                             ProblemWords(ReadProblem::kBeforeSections) + ", so it is not read" +
                             (where.empty() ? "" : ": it goes under " + where));
        } else if (header->kind == IniLine::kHiddenSection || misread) {
            continue;  // the byte order mark's note, or the section line's, says why
        } else if (!IsKnownKey(header->name, line.name)) {
            unread.push_back(LineNumber(line) + WhyUnread(header->name, line.name));
        } else if (header->section != line.section) {
            continue;  // said once, for the section written again
        } else if (line.first != i) {
            const std::string first = std::to_string(lines[line.first].number);
            unread.push_back(LineNumber(line) + Shown(line.name) +
                             ProblemWords(ReadProblem::kKeyAgain) + first + " (" +
                             Shown(lines[line.first].text) + "): keep the value you want on line " +
                             first + " and delete line " + std::to_string(line.number));
        }
    }
    return unread;
}
