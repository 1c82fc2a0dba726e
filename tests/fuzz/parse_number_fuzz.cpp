// The number reader against the C library's strtod in the "C" locale, for any text: the same
// end, and the same 32-bit float the settings keep (bit for bit, or both not a number).
#include <locale.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "settings/parse_number.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setlocale(LC_ALL, "C");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);  // ends at its first NUL
    char* strtodEnd = nullptr;
    const float expected = static_cast<float>(strtod(text.c_str(), &strtodEnd));
    double value = 0;
    const char* end = ParseNumber(text.c_str(), value);

    if (end != strtodEnd) {
        fprintf(stderr, "\"%s\": ends after %d characters, strtod after %d\n", text.c_str(),
                static_cast<int>(end - text.c_str()), static_cast<int>(strtodEnd - text.c_str()));
        abort();
    }
    const float got = static_cast<float>(value);
    if (end != text.c_str() && !(isnan(got) && isnan(expected)) &&
        memcmp(&got, &expected, sizeof got) != 0) {
        fprintf(stderr, "\"%s\": %.9g, strtod %.9g\n", text.c_str(), got, expected);
        abort();
    }
    return 0;
}
