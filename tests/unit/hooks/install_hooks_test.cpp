#include "hooks/install_hooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fake_windows.h"
#include "record/plugin_record.h"
#include "render/clock_text_hooks.h"
#include "render/draw_clock_hook.h"

namespace {

// The game's clock routine as this plugin knows it: each site's call, byte for byte.
struct Site {
    uintptr_t address;
    uint8_t bytes[5];
    const void* replacement;
};
const Site kSites[] = {
    {0x58EBAF, {0xE8, 0x01, 0x30, 0x29, 0x00}, reinterpret_cast<const void*>(&FormatClockText)},
    {0x58EB4E, {0xE8, 0x2D, 0xA8, 0x18, 0x00}, reinterpret_cast<const void*>(&CaptureScale)},
    {0x58EBDD, {0xE8, 0x4E, 0xA8, 0x18, 0x00}, reinterpret_cast<const void*>(&CaptureColor)},
    {0x58EC21, {0xE8, 0xDA, 0xBA, 0x18, 0x00}, reinterpret_cast<const void*>(&DrawClockHook)},
};

// Three pages of game code around the sites, mapped at the game's own addresses.
constexpr uintptr_t kCodeStart = 0x58D000;
constexpr size_t kCodeSize = 0x3000;
constexpr uintptr_t kSitePage = 0x58E000;

uint8_t* At(uintptr_t address)
{
    return reinterpret_cast<uint8_t*>(address);
}

class InstallHooks : public testing::Test {
protected:
    void SetUp() override
    {
        fake::Reset();
        pluginRecord = PluginRecord{};
        fake::MapPages(kCodeStart, kCodeSize, PAGE_READWRITE);
        for (const Site& site : kSites)
            memcpy(At(site.address), site.bytes, sizeof site.bytes);
    }
    void TearDown() override { fake::Reset(); }

    // Makes the game code read-only and executable, as a loaded image is, and keeps a copy.
    void Seal(DWORD protect = PAGE_EXECUTE_READ)
    {
        DWORD old;
        ASSERT_TRUE(VirtualProtect(At(kCodeStart), kCodeSize, protect, &old));
        before.assign(At(kCodeStart), At(kCodeStart) + kCodeSize);
    }

    void ExpectGameUntouched()
    {
        EXPECT_TRUE(fake::flushes.empty());
        const std::vector<uint8_t> after(At(kCodeStart), At(kCodeStart) + kCodeSize);
        EXPECT_TRUE(after == before) << "game code changed";
        EXPECT_EQ(fake::pinnedAt, nullptr) << "a plugin that changed nothing must stay unloadable";
    }

    std::vector<uint8_t> before;
};

uint32_t DisplacementAt(uintptr_t site)
{
    uint32_t displacement;
    memcpy(&displacement, At(site + 1), sizeof displacement);
    return displacement;
}

TEST_F(InstallHooks, RedirectsAllFourSitesInTableOrderWhenAllMatch)
{
    // Game code is usually execute-read, but a packer or another tool may have left it
    // writable, or even without the execute flag: every readable page is read, and whatever
    // protection the pages had, they must have it again afterwards.
    for (const DWORD protect :
         {DWORD{PAGE_EXECUTE_READ}, DWORD{PAGE_EXECUTE_READWRITE}, DWORD{PAGE_EXECUTE_WRITECOPY},
          DWORD{PAGE_READONLY}, DWORD{PAGE_READWRITE}, DWORD{PAGE_WRITECOPY}}) {
        SCOPED_TRACE(protect);
        SetUp();
        Seal(protect);
        ::InstallHooks();

        std::vector<uint8_t> expected = before;
        for (const Site& site : kSites) {
            EXPECT_EQ(*At(site.address), 0xE8);
            // In the 32-bit game the displacement reaches the replacement exactly; this 64-bit
            // test process can only compare its low 32 bits.
            const uint32_t reached =
                static_cast<uint32_t>(site.address + 5) + DisplacementAt(site.address);
            EXPECT_EQ(reached, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(site.replacement)))
                << std::hex << site.address;
            memcpy(&expected[site.address + 1 - kCodeStart], At(site.address + 1), 4);
        }
        const std::vector<uint8_t> after(At(kCodeStart), At(kCodeStart) + kCodeSize);
        EXPECT_TRUE(after == expected) << "bytes outside the four calls changed";

        for (uintptr_t page = kCodeStart; page < kCodeStart + kCodeSize; page += 0x1000)
            EXPECT_EQ(fake::ProtectionAt(page), protect) << std::hex << page;

        ASSERT_EQ(fake::flushes.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(fake::flushes[i].address, kSites[i].address);
            EXPECT_EQ(fake::flushes[i].size, 5u);
        }
        // The game now calls into the plugin, so the plugin must never be unmapped.
        EXPECT_NE(fake::pinnedAt, nullptr);
        EXPECT_EQ(pluginRecord.start, kStartOn);
        EXPECT_EQ(pluginRecord.sequence % 2, 0u) << "an update left open";
    }
}

TEST_F(InstallHooks, LeavesGameUntouchedWhenAnySiteDiffers)
{
    // The plugin's record names the first site that differs, in the hook table's order, and
    // what it held there.
    struct Case {
        const char* what;
        uintptr_t address;
        uint8_t value;
        int row;
        uint8_t held[5];
    } const cases[] = {
        {"only the fourth site's opcode", 0x58EC21, 0x90, 3, {0x90, 0xDA, 0xBA, 0x18, 0x00}},
        {"a call elsewhere at the second site",
         0x58EB4E + 1,
         0x2E,
         1,
         {0xE8, 0x2E, 0xA8, 0x18, 0x00}},
        {"a call elsewhere at the fourth site",
         0x58EC21 + 4,
         0x01,
         3,
         {0xE8, 0xDA, 0xBA, 0x18, 0x01}},
        {"the first site's high displacement byte",
         0x58EBAF + 4,
         0x10,
         0,
         {0xE8, 0x01, 0x30, 0x29, 0x10}},
    };
    for (const Case& c : cases) {
        SetUp();
        *At(c.address) = c.value;
        Seal();
        ::InstallHooks();
        SCOPED_TRACE(c.what);
        ExpectGameUntouched();
        EXPECT_EQ(pluginRecord.start, kStartSiteDiffers);
        EXPECT_EQ(pluginRecord.siteRow, c.row);
        EXPECT_EQ(memcmp(pluginRecord.siteBytes, c.held, 5), 0);
    }
}

TEST_F(InstallHooks, StaysInertWhereASiteCannotBeRead)
{
    // Every one of these would fault on a plain read of the site.
    for (const DWORD protect : {DWORD{PAGE_NOACCESS}, DWORD{PAGE_EXECUTE_READ | PAGE_GUARD}}) {
        SetUp();
        DWORD old;
        ASSERT_TRUE(VirtualProtect(At(kSitePage), 0x1000, protect, &old));
        ::InstallHooks();
        EXPECT_TRUE(fake::flushes.empty()) << protect;
        EXPECT_EQ(fake::ProtectionAt(kSitePage), protect);
        EXPECT_EQ(fake::pinnedAt, nullptr) << protect;
        EXPECT_EQ(pluginRecord.start, kStartSiteUnmapped) << protect;
        EXPECT_EQ(pluginRecord.siteRow, 0) << protect;
    }

    fake::Reset();  // no game mapped at all
    ::InstallHooks();
    EXPECT_TRUE(fake::flushes.empty());
}

TEST_F(InstallHooks, WritesNothingWhenProtectionCannotBeChanged)
{
    Seal();
    fake::refuseProtect = true;
    ::InstallHooks();  // a write to the still read-only page would fault here
    ExpectGameUntouched();
    EXPECT_EQ(fake::ProtectionAt(kSitePage), static_cast<DWORD>(PAGE_EXECUTE_READ));
    EXPECT_EQ(pluginRecord.start, kStartNotWritable);
}

}  // namespace
