/*
 * Judges an executable from its bytes on disk, without running it. The headers are checked first,
 * and give the load base and the section table; each hook address is then turned into a file
 * offset, and the bytes there are compared with the call the plugin expects. Tallies of the
 * outcomes pick the verdict and the text that goes with it. A separate ranking chooses among the
 * verdicts of several programs.
 */
#include "check/game_report.h"

#include <string.h>

#include "check/report_text.h"
#include "hooks/hook_table.h"
#include "hooks/host_address.h"

namespace {

// A 5-byte near jump, laid out as a call is: how a mod usually takes over a call.
constexpr uint8_t kJumpOpcode = 0xE9;

// Built byte by byte, so `at` needs no alignment. The top byte is widened to unsigned before its
// shift, since 0x80 or more would otherwise run into the sign bit of an int.
uint32_t Read32(const uint8_t* at)
{
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

uint16_t Read16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

// The parts of a 32-bit Windows executable's headers that place an address in the file.
struct Image {
    uint32_t imageBase;
    // Points into the caller's bytes, so an `Image` is usable only while they stay in memory.
    const uint8_t* sections;
    int sectionCount;
};

// Why the bytes are not a 32-bit Windows program, or null when they are one.
const char* ReadImage(const uint8_t* data, size_t size, Image& image)
{
    constexpr uint16_t kMachineI386 = 0x14C, kMagicPe32 = 0x10B, kFlagDll = 0x2000;
    // The size test comes first because the header offset read next occupies bytes 0x3C to 0x3F.
    if (size < 0x40 || data[0] != 'M' || data[1] != 'Z')
        return "not a Windows program";
    const uint32_t pe = Read32(data + 0x3C);
    // Room is needed for the 4-byte signature, the 20-byte file header and the 96 fixed bytes of
    // the optional header, which covers the reads at fixed offsets below. Testing `pe > size`
    // first keeps the subtraction from wrapping.
    if (pe > size || size - pe < 24 + 96 || memcmp(data + pe, "PE\0\0", 4) != 0)
        return "not a Windows program";
    const uint8_t* header = data + pe + 4;
    const uint8_t* optional = header + 20;
    if (Read16(header) != kMachineI386 || Read16(optional) != kMagicPe32)
        return "not a 32-bit Windows program";
    if (Read16(header + 18) & kFlagDll)
        return "a DLL, not a program";
    image.imageBase = Read32(optional + 28);
    image.sectionCount = Read16(header + 2);
    // The optional header's length varies and is stored in the file header, so the section table's
    // start must be computed. Its entries are 40 bytes each, and all of them must fit in the file.
    const size_t table = pe + 24 + Read16(header + 16);
    if (table > size || (size - table) / 40 < static_cast<size_t>(image.sectionCount))
        return "a damaged Windows program";
    image.sections = data + table;
    return nullptr;
}

// Where the preferred-base address lies in the file, or -1 when no section holds its bytes.
long FileOffset(const Image& image, size_t fileSize, uintptr_t address, size_t length)
{
    // For example, with an image base of 0x400000 and a section at 0x1000 whose bytes start at
    // 0x400 in the file, address 0x401234 has the relative address 0x1234 and lies at 0x400 +
    // 0x234 = 0x634.
    const uint32_t rva = static_cast<uint32_t>(address - image.imageBase);
    for (int i = 0; i < image.sectionCount; ++i) {
        const uint8_t* section = image.sections + 40 * i;
        const uint32_t start = Read32(section + 12), rawSize = Read32(section + 16);
        const uint32_t rawStart = Read32(section + 20);
        // The whole length must lie in the section's stored bytes and in the file, so the caller
        // can read that many bytes at the offset returned.
        if (rva >= start && rva - start + length <= rawSize &&
            rawStart + (rva - start) + length <= fileSize)
            return static_cast<long>(rawStart + (rva - start));
    }
    return -1;
}

}  // namespace

GameFinding ExamineGame(const std::string& shownPath, const uint8_t* data, size_t size)
{
    Image image;
    if (const char* problem = ReadImage(data, size, image))
        return {GameFit::kNotTheGame, problem};
    if (image.imageBase != kHostPreferredBase)
        return {GameFit::kNotTheGame, Format("made to load at 0x%X, not at 0x%X", image.imageBase,
                                             static_cast<unsigned>(kHostPreferredBase))};

    std::string calls;
    // A site with other bytes adds to `inFile` alone. Three matching and one patched therefore
    // mean another mod, while two matching, one patched and one with other bytes mean another
    // build, as do four patched with none matching.
    int matching = 0, inFile = 0, patched = 0;
    for (const HookRow& row : kHookTable) {
        calls += Format("  %-6s call at 0x%06X: ", row.what, static_cast<unsigned>(row.site));
        uint8_t expected[kCallSize];
        CallBytes(row.site, row.hostRoutine, expected);
        const long offset = FileOffset(image, size, row.site, kCallSize);
        if (offset < 0) {
            calls += "not in this file\n";
            continue;
        }
        ++inFile;
        const uint8_t* found = data + offset;
        // Computed before the opcode is known, so it means something only in the call and jump
        // branches. A displacement of 0x20 at 0x401000 leads to 0x401025.
        const uint32_t target = static_cast<uint32_t>(row.site + kCallSize + Read32(found + 1));
        if (memcmp(found, expected, kCallSize) == 0) {
            calls += "as expected\n";
            ++matching;
        } else if (found[0] == kCallOpcode) {
            calls += Format("a call to 0x%06X, not to 0x%06X\n", target,
                            static_cast<unsigned>(row.hostRoutine));
            ++patched;
        } else if (found[0] == kJumpOpcode) {
            calls += Format("a jump to 0x%06X, where the call was\n", target);
            ++patched;
        } else {
            calls += Format("other bytes (%02X %02X %02X %02X %02X)\n", found[0], found[1],
                            found[2], found[3], found[4]);
        }
    }
    if (inFile == 0)
        return {GameFit::kNotTheGame, "none of the four places the plugin needs is in it"};

    std::string report;
    AppendWrapped(report, "Game: ", "  ", shownPath);
    if (matching == kHookCount)
        return {GameFit::kWorks, report +
                                     "  All four calls the plugin needs (format, scale, colour, "
                                     "print): as expected\n"};
    report += calls;
    // A mod that patches the clock turns a call into a jump or a call of its own and leaves the
    // routine around it alone; another build differs in more than that.
    if (matching > 0 && matching + patched == kHookCount) {
        report +=
            "  Another mod has patched the game here. Remove or update the other mod that\n"
            "  changes the clock, or put back the original game file.\n";
        return {GameFit::kChangedByMod, report};
    }
    report +=
        "  This is another game, or another build of the game, which the plugin was\n"
        "  not made for; no setting changes that.\n";
    return {GameFit::kOtherBuild, report};
}

int BestGame(const std::vector<GameFit>& fits)
{
    // The outer loop goes by rank, so a better fit wins wherever it stands, and the earliest wins
    // a tie: other build, works, works gives 1. `kNotTheGame` is not tried, which leaves -1.
    for (const GameFit fit : {GameFit::kWorks, GameFit::kChangedByMod, GameFit::kOtherBuild}) {
        for (size_t i = 0; i < fits.size(); ++i) {
            if (fits[i] == fit)
                return static_cast<int>(i);
        }
    }
    return -1;
}
