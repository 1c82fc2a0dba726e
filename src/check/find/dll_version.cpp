#include "check/find/dll_version.h"

#include <string.h>

namespace {

// A UTF-16 text as it sits in a version resource, without its terminating zero.
std::string Utf16(const char* text)
{
    std::string bytes;
    for (; *text; ++text)
        bytes += std::string(1, *text) + '\0';
    return bytes;
}

}  // namespace

std::string DllVersion(const uint8_t* data, size_t size)
{
    // A version resource's fixed part starts with this signature and structure version; the
    // file version follows as two 32-bit words: major and minor, then patch and build.
    constexpr uint8_t kFixedInfo[] = {0xBD, 0x04, 0xEF, 0xFE, 0x00, 0x00, 0x01, 0x00};
    for (size_t at = 0; size >= 16 && at <= size - 16; at += 4) {
        if (memcmp(data + at, kFixedInfo, sizeof kFixedInfo) != 0)
            continue;
        const auto word = [&](size_t offset) {
            return static_cast<unsigned>(data[at + offset] | data[at + offset + 1] << 8);
        };
        return std::to_string(word(10)) + "." + std::to_string(word(8)) + "." +
               std::to_string(word(14));
    }
    return "";
}

bool IsPluginFile(const uint8_t* data, size_t size)
{
    // The version resource's strings are UTF-16: the key, its terminating zero, zeros up to a
    // 4-byte boundary, then the value.
    const std::string key = Utf16("OriginalFilename") + std::string(2, '\0');
    const std::string value = Utf16("halvdag.dll") + std::string(2, '\0');
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        size_t start = at + key.size();
        while (start < text.size() && start < at + key.size() + 4 && text[start] == '\0')
            ++start;
        if (text.compare(start, value.size(), value) == 0)
            return true;
    }
    return false;
}
