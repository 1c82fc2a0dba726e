#include "check/read/ini_lines.h"

#include <map>

#include "check/find/paths.h"
#include "check/say/report_text.h"

namespace {

std::wstring Unquoted(const std::wstring& value)
{
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == L'"' || value.front() == L'\''))
        return value.substr(1, value.size() - 2);
    return value;
}

// The line's kind and names, without its place among the others.
IniLine ReadOne(const std::wstring& raw, int number)
{
    IniLine line{IniLine::kBlank, number, L"", L"", Trim(raw), kNoSection, 0};
    const std::wstring& text = line.text;
    const size_t closing = text.rfind(L']');
    const size_t equals = text.find(L'=');
    if (text.empty())
        line.kind = IniLine::kBlank;
    else if (text[0] == L';')  // as Windows' reader: "#" opens no note, but a name
        line.kind = IniLine::kComment;
    else if (text[0] == L'[' && closing != std::wstring::npos) {
        line.kind = IniLine::kSection;
        line.name = Trim(text.substr(1, closing - 1));
    } else if (equals != std::wstring::npos && equals > 0) {
        line.kind = IniLine::kKey;
        line.name = Trim(text.substr(0, equals));
        line.value = Unquoted(Trim(text.substr(equals + 1)));
    } else {
        line.kind = IniLine::kNoEquals;
    }
    return line;
}

}  // namespace

std::vector<IniLine> SplitIniLines(const std::wstring& text, bool firstLineHidden)
{
    std::vector<IniLine> lines;
    // The first line of each name, by lower-case name: sections, and keys in each section line.
    std::map<std::wstring, size_t> sections;
    std::map<size_t, std::map<std::wstring, size_t>> keys;
    size_t section = kNoSection;
    for (size_t at = 0; at < text.size();) {
        // As the profile reader ends lines: at a CR LF, a lone LF or a lone CR. The reader
        // sees an empty line inside a CR LF, which holds nothing; an editor sees one break.
        const size_t end = text.find_first_of(L"\r\n", at);
        const std::wstring raw = text.substr(at, end == std::wstring::npos ? end : end - at);
        at = end == std::wstring::npos ? text.size() : end + 1;
        if (end != std::wstring::npos && text[end] == L'\r' && at < text.size() &&
            text[at] == L'\n')
            ++at;
        IniLine line = ReadOne(raw, static_cast<int>(lines.size()) + 1);
        const size_t index = lines.size();
        if (line.kind == IniLine::kSection && firstLineHidden && index == 0) {
            line.kind = IniLine::kHiddenSection;
            line.section = section = index;
        } else if (line.kind == IniLine::kSection) {
            line.section = sections.emplace(Lower(line.name), index).first->second;
            section = index;
        } else {
            line.section = section;
        }
        if (line.kind == IniLine::kKey)
            line.first = keys[section].emplace(Lower(line.name), index).first->second;
        lines.push_back(line);
    }
    return lines;
}

const IniLine* ReadLine(const std::vector<IniLine>& lines, const wchar_t* section,
                        const wchar_t* key)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        const IniLine& line = lines[i];
        if (line.kind != IniLine::kKey || line.section == kNoSection || line.first != i)
            continue;
        const IniLine& header = lines[line.section];
        if (header.kind == IniLine::kSection && header.section == line.section &&
            Lower(header.name) == Lower(section) && Lower(line.name) == Lower(key))
            return &line;
    }
    return nullptr;
}
