// Reload-key names of any text: never a crash, and a name the reader accepts gives one of the
// keys the plugin knows, which, written back as the plugin names keys, reads back as the very
// same key.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "settings/key_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Two bytes a character, so that characters beyond Latin-1 come too.
    std::wstring text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<wchar_t>(data[i] | data[i + 1] << 8);

    HotKey key = {0x42, kModifierShift};
    const HotKey before = key;
    if (!ParseKeyName(text.c_str(), key)) {
        if (key.virtualKey != before.virtualKey || key.modifiers != before.modifiers)
            abort();  // a refused name must leave the key as it was
        return 0;
    }
    const uint8_t k = key.virtualKey;
    const bool known = k == 0 ? key.modifiers == 0
                              : (k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9') ||
                                    (k >= 0x70 && k <= 0x87);  // F1 to F24
    if (!known || key.modifiers > (kModifierCtrl | kModifierShift | kModifierAlt)) {
        fprintf(stderr, "accepted as key %02x, modifiers %d\n", k, key.modifiers);
        abort();
    }
    char name[kKeyNameSize];
    NameKey(key, name);
    const std::wstring written(name, name + std::char_traits<char>::length(name));
    HotKey again = {0x42, kModifierShift};
    if (!ParseKeyName(written.c_str(), again) || again.virtualKey != key.virtualKey ||
        again.modifiers != key.modifiers) {
        fprintf(stderr, "%s (key %02x, modifiers %d) reads back as key %02x, modifiers %d\n", name,
                key.virtualKey, key.modifiers, again.virtualKey, again.modifiers);
        abort();
    }
    return 0;
}
