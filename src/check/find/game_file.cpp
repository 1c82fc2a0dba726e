#include "check/find/game_file.h"

#include <string.h>

#include "check/find/le_bytes.h"
#include "hooks/host_address.h"

namespace {

// The parts of a 32-bit Windows executable's headers that place an address in the file.
struct Image {
    uint32_t imageBase;
    const uint8_t* sections;
    int sectionCount;
};

// Reads the headers; false, with the reason in `whyNot`, when the bytes are no 32-bit Windows
// program.
bool ReadImage(const uint8_t* data, size_t size, Image& image, NotTheGame& whyNot)
{
    constexpr uint16_t kMachineI386 = 0x14C, kMagicPe32 = 0x10B, kFlagDll = 0x2000;
    whyNot = NotTheGame::kNotAProgram;
    if (size < 0x40 || data[0] != 'M' || data[1] != 'Z')
        return false;
    const uint32_t pe = Read32(data + 0x3C);
    if (pe > size || size - pe < 24 + 96 || memcmp(data + pe, "PE\0\0", 4) != 0)
        return false;
    const uint8_t* header = data + pe + 4;
    const uint8_t* optional = header + 20;
    whyNot = NotTheGame::kNot32Bit;
    if (Read16(header) != kMachineI386 || Read16(optional) != kMagicPe32)
        return false;
    whyNot = NotTheGame::kDll;
    if (Read16(header + 18) & kFlagDll)
        return false;
    image.imageBase = Read32(optional + 28);
    image.sectionCount = Read16(header + 2);
    const size_t table = pe + 24 + Read16(header + 16);
    whyNot = NotTheGame::kDamaged;
    if (table > size || (size - table) / 40 < static_cast<size_t>(image.sectionCount))
        return false;
    image.sections = data + table;
    return true;
}

// Where the preferred-base address lies in the file, or -1 when no section holds its bytes.
long FileOffset(const Image& image, size_t fileSize, uintptr_t address, size_t length)
{
    const uint32_t rva = static_cast<uint32_t>(address - image.imageBase);
    for (int i = 0; i < image.sectionCount; ++i) {
        const uint8_t* section = image.sections + 40 * i;
        const uint32_t start = Read32(section + 12), rawSize = Read32(section + 16);
        const uint32_t rawStart = Read32(section + 20);
        if (rva >= start && rva - start + length <= rawSize &&
            rawStart + (rva - start) + length <= fileSize)
            return static_cast<long>(rawStart + (rva - start));
    }
    return -1;
}

}  // namespace

GameCheck ExamineGame(const uint8_t* data, size_t size)
{
    GameCheck check{GameFit::kNotTheGame, NotTheGame::kNotAProgram, 0, {}};
    Image image;
    if (!ReadImage(data, size, image, check.whyNot))
        return check;
    check.imageBase = image.imageBase;
    if (image.imageBase != kHostPreferredBase) {
        check.whyNot = NotTheGame::kOtherBase;
        return check;
    }

    int matching = 0, inFile = 0, patched = 0;
    for (int row = 0; row < kHookCount; ++row) {
        const HookRow& hook = kHookTable[row];
        GameSite& site = check.sites[row];
        const long offset = FileOffset(image, size, hook.site, kCallSize);
        if (offset < 0) {
            site.holds = GameSite::kNotInFile;
            continue;
        }
        ++inFile;
        uint8_t expected[kCallSize];
        CallBytes(hook.site, hook.hostRoutine, expected);
        memcpy(site.bytes, data + offset, kCallSize);
        site.target = static_cast<uint32_t>(hook.site + kCallSize + Read32(site.bytes + 1));
        if (memcmp(site.bytes, expected, kCallSize) == 0) {
            site.holds = GameSite::kExpected;
            ++matching;
        } else if (site.bytes[0] == kCallOpcode) {
            site.holds = GameSite::kOtherCall;
            ++patched;
        } else if (site.bytes[0] == kJumpOpcode) {
            site.holds = GameSite::kJump;
            ++patched;
        } else {
            site.holds = GameSite::kOtherBytes;
        }
    }
    if (inFile == 0) {
        check.whyNot = NotTheGame::kNoSites;
        return check;
    }
    // A mod that patches the clock turns a call into a jump or a call of its own and leaves the
    // routine around it alone; another build differs in more than that.
    check.fit = matching == kHookCount                             ? GameFit::kWorks
                : matching > 0 && matching + patched == kHookCount ? GameFit::kChangedByMod
                                                                   : GameFit::kOtherBuild;
    return check;
}

int BestGame(const std::vector<GameFit>& fits)
{
    for (const GameFit fit : {GameFit::kWorks, GameFit::kChangedByMod, GameFit::kOtherBuild}) {
        for (size_t i = 0; i < fits.size(); ++i) {
            if (fits[i] == fit)
                return static_cast<int>(i);
        }
    }
    return -1;
}
