#include "check/read/unread_lines.h"

#include <iterator>

#include "check/find/paths.h"
#include "check/read/setting_names.h"
#include "check/say/report_text.h"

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

// A section the plugin reads, written again: the keys under it that belong there are all
// ignored. Empty when none does; keys that do not belong are told apart, each with its reason.
std::string RepeatedSection(const std::vector<IniLine>& lines, size_t at)
{
    const IniLine& header = lines[at];
    std::string keys;
    int count = 0;
    for (size_t i = at + 1; i < lines.size() && lines[i].section == at; ++i) {
        if (lines[i].kind != IniLine::kKey || !IsKnownKey(header.name, lines[i].name))
            continue;
        if (++count <= 2)
            keys += (count == 1 ? "" : " and ") + Shown(lines[i].text);
    }
    if (count == 0)
        return "";
    if (count > 2)
        keys += " and " + std::to_string(count - 2) + " more";
    const IniLine& first = lines[header.section];
    return LineNumber(header) + "[" + Shown(header.name) + "] again: the plugin reads only the [" +
           Shown(first.name) + "] of line " + std::to_string(first.number) + ", so " + keys +
           (count == 1 ? " is not read: move it there." : " are not read: move them there.");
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
    const std::string head = LineNumber(line) + "\"" + Shown(text) + "\" ";
    if (text[0] == L'[')
        return head + "is not a section: write [" + Shown(Trim(text.substr(1))) + "]";
    const size_t end = text.find_first_of(L": \t");
    const std::wstring word = text.substr(0, end);
    const size_t value = end == std::wstring::npos ? end : text.find_first_not_of(L": \t", end);
    const std::wstring rest = value == std::wstring::npos ? L"" : text.substr(value);
    if (!SectionsOf(word).empty())
        return head + "has no =, so it is not read: write " + Shown(word) + "=" + Shown(rest) +
               WhereToWrite(lines, line, word);
    return head + "has no =, so it is not read (start a note with ;)";
}

}  // namespace

std::vector<std::string> UnreadLines(const std::vector<IniLine>& lines)
{
    std::vector<std::string> unread;
    for (size_t i = 0; i < lines.size(); ++i) {
        const IniLine& line = lines[i];
        const IniLine* header = line.section == kNoSection ? nullptr : &lines[line.section];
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
                             " comes before the first section, so it is not read" +
                             (where.empty() ? "" : ": it goes under " + where));
        } else if (header->kind == IniLine::kHiddenSection || misread) {
            continue;  // the byte order mark's note, or the section line's, says why
        } else if (!IsKnownKey(header->name, line.name)) {
            unread.push_back(LineNumber(line) + WhyUnread(header->name, line.name));
        } else if (header->section != line.section) {
            continue;  // said once, for the section written again
        } else if (line.first != i) {
            unread.push_back(LineNumber(line) + Shown(line.name) +
                             " again: the plugin reads only line " +
                             std::to_string(lines[line.first].number) + " (" +
                             Shown(lines[line.first].text) + "): delete one");
        }
    }
    return unread;
}
