// What a DLL's version resource says of it.
#include "check/find/dll_version.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(PluginReport, ReadsTheVersionFromTheDllsVersionResource)
{
    std::vector<uint8_t> dll(256, 0xBD);
    const uint8_t fixed[] = {0xBD, 0x04, 0xEF, 0xFE, 0x00, 0x00, 0x01, 0x00,
                             0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00};
    EXPECT_EQ(DllVersion(dll.data(), dll.size()), "");
    memcpy(&dll[200], fixed, sizeof fixed);
    EXPECT_EQ(DllVersion(dll.data(), dll.size()), "1.3.7");
    EXPECT_EQ(DllVersion(dll.data(), 215), "") << "cut inside the version";
    EXPECT_EQ(DllVersion(dll.data(), 0), "");
}

}  // namespace
