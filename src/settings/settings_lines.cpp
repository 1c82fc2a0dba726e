#include "settings/settings_lines.h"

#include "settings/words.h"

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// Where the characters from `start` up to `end` end once the reader's spaces after them are
// trimmed, looking only at those kept.
size_t TrimmedEnd(const SettingsLine& line, size_t start, size_t end)
{
    if (end > line.kept)
        return end;  // cut: what lies past the kept start is not known, nor needed
    while (end > start && IsProfileSpace(line.text[end - 1]))
        --end;
    return end;
}

size_t SkipSpaces(const SettingsLine& line, size_t at)
{
    while (at < line.kept && IsProfileSpace(line.text[at]))
        ++at;
    return at;
}

// The line's kind and parts, from its trimmed text and where its first "=" and last "]" are.
void Classify(SettingsLine& line, size_t equals, size_t lastBracket)
{
    const wchar_t first = line.text[0];
    if (line.length == 0) {
        line.kind = SettingsLine::kBlank;
    } else if (first == L';') {
        line.kind = SettingsLine::kComment;
    } else if (first == L'[' && lastBracket != kNone) {
        line.kind = SettingsLine::kSection;
        line.nameStart = SkipSpaces(line, 1);
        line.nameLength = TrimmedEnd(line, line.nameStart, lastBracket) - line.nameStart;
    } else if (equals != kNone && equals > 0) {
        line.kind = SettingsLine::kKey;
        line.nameLength = TrimmedEnd(line, 0, equals);
        line.valueStart = SkipSpaces(line, equals + 1);
    } else {
        line.kind = SettingsLine::kNoEquals;
    }
}

}  // namespace

bool LineNameIs(const SettingsLine& line, const wchar_t* name)
{
    return line.nameStart + line.nameLength <= line.kept &&
           IsWord(line.text + line.nameStart, line.nameLength, name);
}

SettingsLine MeantSection(const SettingsLine& section)
{
    SettingsLine meant = section;
    const size_t end = section.nameStart + section.nameLength;
    for (size_t at = section.nameStart; at < end && at < section.kept; ++at) {
        if (section.text[at] == L']') {
            meant.nameLength = TrimmedEnd(section, section.nameStart, at) - section.nameStart;
            break;
        }
    }
    return meant;
}

SettingsFileLines::SettingsFileLines(const wchar_t* path)
    : file_(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
{
    if (!IsOpen() || !Fill())
        return;
    // As the profile reader decodes the file: UTF-16 after its byte order mark, else a byte a
    // character. Past a UTF-8 mark, as Wine's reader goes; where Windows' does not, what it
    // hides is found by asking the reader itself.
    if (end_ >= 2 && bytes_[0] == 0xFF && bytes_[1] == 0xFE) {
        encoding_ = Encoding::kUtf16Little;
        at_ = 2;
    } else if (end_ >= 3 && bytes_[0] == 0xEF && bytes_[1] == 0xBB && bytes_[2] == 0xBF) {
        at_ = 3;
        behindMark_ = true;
    }
}

SettingsFileLines::~SettingsFileLines()
{
    if (IsOpen())
        CloseHandle(file_);
}

bool SettingsFileLines::Fill()
{
    at_ = 0;
    if (!ReadFile(file_, bytes_, sizeof bytes_, &end_, nullptr))
        end_ = 0;
    return end_ > 0;
}

int32_t SettingsFileLines::NextUnit()
{
    if (at_ >= end_ && !Fill())
        return -1;
    const uint8_t low = bytes_[at_++];
    if (encoding_ == Encoding::kBytes)
        return low;
    // A file whose UTF-16 ends on half a character ends there.
    if (at_ >= end_ && !Fill())
        return -1;
    return low | bytes_[at_++] << 8;
}

bool SettingsFileLines::Next(SettingsLine& line)
{
    if (!IsOpen())
        return false;
    int32_t c = pending_ >= 0 ? pending_ : NextUnit();
    pending_ = -1;
    if (c < 0)
        return false;

    line = SettingsLine{};
    line.number = ++number_;
    size_t length = 0, equals = kNone, lastBracket = kNone;
    for (; c >= 0 && c != L'\n' && c != L'\r'; c = NextUnit()) {
        if (length == 0 && IsProfileSpace(static_cast<wchar_t>(c)))
            continue;
        if (length < kLineKept)
            line.text[length] = static_cast<wchar_t>(c);
        if (c == L'=' && equals == kNone)
            equals = length;
        if (c == L']')
            lastBracket = length;
        ++length;
        if (!IsProfileSpace(static_cast<wchar_t>(c)))
            line.length = length;
    }
    // A CR LF is one line end, as an editor shows it.
    if (c == L'\r') {
        const int32_t next = NextUnit();
        pending_ = next == L'\n' ? -1 : next;
    }
    line.kept = line.length < kLineKept ? line.length : kLineKept;
    line.text[line.kept] = L'\0';
    Classify(line, equals, lastBracket);
    return true;
}
