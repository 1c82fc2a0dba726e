#include "settings/file_problems.h"

#include <wchar.h>

#include "settings/words.h"

namespace {

constexpr int kUnknownSection = kSectionCount;

int SectionOf(const SettingsLine& line)
{
    int section = 0;
    while (section < kSectionCount && !LineNameIs(line, kSections[section]))
        ++section;
    return section;
}

// A key of the plugin's in that section: its row among all rows, the text rows first; -1 for
// none.
int RowOf(int section, const SettingsLine& key)
{
    const wchar_t* name = kSections[section];
    for (int row = 0; row < kTextSettingCount; ++row) {
        if (IsWord(name, wcslen(name), kTextSettingRows[row].section) &&
            LineNameIs(key, kTextSettingRows[row].key))
            return row;
    }
    for (int row = 0; row < kSettingCount; ++row) {
        if (IsWord(name, wcslen(name), kSettingRows[row].section) &&
            LineNameIs(key, kSettingRows[row].key))
            return kTextSettingCount + row;
    }
    return -1;
}

// Whether the line's value holds anything the reader would return: the reader found nothing
// for a key written with a value when something hid the key from it.
bool HasValue(const SettingsLine& line)
{
    return line.valueStart < line.kept;
}

class Finder {
public:
    explicit Finder(const SettingsReading& reading) : reading_(reading) {}

    void Take(const SettingsLine& line, bool behindMark)
    {
        // A line opening with "#" is no note to the profile reader, but a name the plugin never
        // asks for, or nothing: as the player meant it, a line nobody reads.
        if (line.text[0] == L'#')
            return;
        if (line.kind == SettingsLine::kSection) {
            TakeSection(line, behindMark);
        } else if (line.kind == SettingsLine::kNoEquals) {
            Add(ReadProblem::kNoEquals, line);
        } else if (line.kind == SettingsLine::kKey && !hidden_) {
            TakeKey(line);
        }
    }

    FileProblems found;

private:
    void TakeSection(const SettingsLine& line, bool behindMark)
    {
        section_ = line;
        index_ = SectionOf(line);
        misread_ = index_ == kUnknownSection && SectionOf(MeantSection(line)) != kUnknownSection;
        repeated_ = index_ != kUnknownSection && firstLine_[index_] != 0;
        sectionAgainSaid_ = false;
        hidden_ = false;
        mayBeHidden_ = behindMark;
        if (index_ != kUnknownSection && !repeated_)
            firstLine_[index_] = line.number;
    }

    void TakeKey(const SettingsLine& line)
    {
        if (index_ < 0) {
            Add(ReadProblem::kBeforeSections, line);
            return;
        }
        if (misread_) {
            // Said once, for the section line: none of the keys under it is read.
            if (!sectionAgainSaid_)
                Add(ReadProblem::kNoteInSection, section_);
            sectionAgainSaid_ = true;
            return;
        }
        if (index_ == kUnknownSection) {
            Add(ReadProblem::kUnknownSection, line);
            return;
        }
        const int row = RowOf(index_, line);
        if (row < 0) {
            Add(ReadProblem::kUnknownKey, line);
            return;
        }
        if (repeated_) {
            // Said once, for the section line: none of the plugin's keys under it is read.
            if (!sectionAgainSaid_)
                Add(ReadProblem::kSectionAgain, section_, -1, firstLine_[index_]);
            sectionAgainSaid_ = true;
            return;
        }
        if (keyLine_[row] != 0) {
            Add(ReadProblem::kKeyAgain, line, -1, keyLine_[row]);
            return;
        }
        const KeyReading& key =
            row < kTextSettingCount ? reading_.text[row] : reading_.number[row - kTextSettingCount];
        // Behind a UTF-8 byte order mark, Windows' reader does not see the first section: a
        // value written there that it found nothing for says so. Said once, for the section.
        if (mayBeHidden_ && !key.found && HasValue(line)) {
            hidden_ = true;
            firstLine_[index_] = 0;
            Add(ReadProblem::kHiddenByMark, section_);
            return;
        }
        mayBeHidden_ = false;
        keyLine_[row] = line.number;
        if (key.problem != ReadProblem::kNone)
            Add(key.problem, line, row);
    }

    void Add(ReadProblem problem, const SettingsLine& line, int row = -1, uint32_t other = 0)
    {
        ++found.count;
        FileProblem& first = found.first;
        if (found.count > 1 && first.line.number <= line.number)
            return;
        first.problem = problem;
        first.line = line;
        first.section = section_;
        first.textRow = row >= 0 && row < kTextSettingCount ? row : -1;
        first.numberRow = row >= kTextSettingCount ? row - kTextSettingCount : -1;
        first.otherLine = other;
    }

    const SettingsReading& reading_;
    SettingsLine section_;
    int index_ = -1;  // of the current section among the plugin's; -1 before the first
    bool repeated_ = false;
    bool misread_ = false;           // a note after it holds "]"
    bool sectionAgainSaid_ = false;  // or that its note holds "]"
    bool mayBeHidden_ = false;
    bool hidden_ = false;
    uint32_t firstLine_[kSectionCount] = {};  // where each section is first written
    uint32_t keyLine_[kTextSettingCount + kSettingCount] = {};  // where each key is read from
};

}  // namespace

FileProblems FindFileProblems(const wchar_t* path, const SettingsReading& reading)
{
    Finder finder(reading);
    SettingsFileLines lines(path);
    finder.found.opened = lines.IsOpen();
    SettingsLine line;
    while (lines.Next(line))
        finder.Take(line, line.number == 1 && lines.BehindUtf8Mark());
    return finder.found;
}
