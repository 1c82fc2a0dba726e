#include "check/read/setting_names.h"

#include <wctype.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "check/find/paths.h"
#include "check/say/report_text.h"
#include "settings/problem_words.h"
#include "settings/settings.h"

namespace {

struct Purpose {
    const wchar_t* section;
    const wchar_t* key;
    const char* does;
};

// Every key's job, for a hint to a player who wrote it in another section.
constexpr Purpose kPurposes[] = {
    {L"Clock", L"MoveRight", "moves the clock"},
    {L"Clock", L"Format", "sets how the clock reads"},
    {L"Clock", L"Time", "picks the game's time or your computer's"},
    {L"Clock", L"SwitchFormat", "sets how the clock reads after the switch key"},
    {L"Clock", L"SwitchTime", "picks the time shown after the switch key"},
    {L"AMPM", L"Size", "sets the labels' size"},
    {L"AMPM", L"ActiveSizeIncrease", "makes the current label larger"},
    {L"AMPM", L"MoveRight", "moves the labels"},
    {L"AMPM", L"MoveDown", "moves the labels down"},
    {L"AMPM", L"RowSpacing", "sets the gap between the two rows"},
    {L"AMPM", L"ActiveBrightness", "sets the current label's grey"},
    {L"AMPM", L"InactiveBrightness", "sets the other label's grey"},
    {L"AMPM", L"Font", "picks the labels' font style"},
    {L"AMPM", L"Outline", "sets the labels' outline"},
    {L"AMPM", L"OutlineMode", "picks how the labels are outlined"},
    {L"AMPM", L"DuplicateSpacingX", "spaces the black copies across"},
    {L"AMPM", L"DuplicateSpacingY", "spaces the black copies down"},
    {L"AMPM", L"Labels", "picks which labels show"},
    {L"AMPM", L"ColourMode", "picks the labels' colour"},
    {L"AMPM", L"AMText", "sets the morning label's text"},
    {L"AMPM", L"PMText", "sets the afternoon label's text"},
    {L"Plugin", L"ReloadKey", "names the key that reads the file again"},
    {L"Plugin", L"ReloadOnSave", "reads the file again when it is saved"},
    {L"Plugin", L"SwitchKey", "names the key that switches to the second clock"},
    {L"Plugin", L"Notices", "shows in the game what a read of this file found"},
};

template <typename Row>
bool IsRow(const Row& row, const std::wstring& section, const std::wstring& key)
{
    return Lower(row.section) == Lower(section) && Lower(row.key) == Lower(key);
}

const Purpose* FindPurpose(const std::wstring& section, const std::wstring& key)
{
    for (const Purpose& row : kPurposes) {
        if (IsRow(row, section, key))
            return &row;
    }
    return nullptr;
}

// The key the player probably meant in a section the plugin reads, or null.
const wchar_t* NearKey(const std::wstring& section, const std::wstring& key)
{
    for (const Purpose& row : kPurposes) {
        if (Lower(row.section) == Lower(section) && EditDistance(row.key, key) <= 2)
            return row.key;
    }
    return nullptr;
}

}  // namespace

bool IsKnownKey(const std::wstring& section, const std::wstring& key)
{
    for (const SettingRow& row : kSettingRows) {
        if (IsRow(row, section, key))
            return true;
    }
    for (const TextSettingRow& row : kTextSettingRows) {
        if (IsRow(row, section, key))
            return true;
    }
    return false;
}

size_t SectionIndex(const std::wstring& section)
{
    size_t index = 0;
    while (index < std::size(kSections) && Lower(kSections[index]) != Lower(section))
        ++index;
    return index;
}

const char* PurposeOf(const std::wstring& section, const std::wstring& key)
{
    const Purpose* row = FindPurpose(section, key);
    return row ? row->does : nullptr;
}

size_t EditDistance(const std::wstring& a, const std::wstring& b)
{
    const auto same = [](wchar_t x, wchar_t y) {
        return towlower(static_cast<wint_t>(x)) == towlower(static_cast<wint_t>(y));
    };
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

std::string WhyUnread(const std::wstring& section, const std::wstring& key)
{
    const std::string name = Shorten(Utf8(key), 30);
    const bool known = SectionIndex(section) < std::size(kSections);
    std::string why =
        known
            ? "[" + Utf8(section) + "]" + ProblemWords(ReadProblem::kUnknownKey) + name
            : ProblemWords(ReadProblem::kUnknownSection) + ("[" + Shorten(Utf8(section), 20) + "]");
    std::string elsewhere;
    for (const wchar_t* other : kSections) {
        const Purpose* row = FindPurpose(other, key);
        if (Lower(other) != Lower(section) && row)
            elsewhere += (elsewhere.empty() ? "; [" : ", [") + Utf8(other) + "] " + Utf8(row->key) +
                         " " + row->does;
    }
    if (!elsewhere.empty())
        return why + elsewhere;
    const wchar_t* near = known ? NearKey(section, key) : nullptr;
    if (near)
        return why + ": did you mean " + Utf8(near) + "?";
    return why + (known ? ", so the plugin does not read it" : ", so " + name + " is not read");
}
