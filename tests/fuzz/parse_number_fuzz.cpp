// The number reader against the C library's strtod in the "C" locale, for any text: the same
// end, and the same double (bit for bit, or both not a number).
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
    const double expected = strtod(text.c_str(), &strtodEnd);
    double value = 0;
    const char* end = ParseNumber(text.c_str(), value);

    if (end != strtodEnd) {
        fprintf(stderr, "\"%s\": ends after %d characters, strtod after %d\n", text.c_str(),
                static_cast<int>(end - text.c_str()), static_cast<int>(strtodEnd - text.c_str()));
        abort();
    }
    if (end != text.c_str() && !(isnan(value) && isnan(expected)) &&
        memcmp(&value, &expected, sizeof value) != 0) {
        fprintf(stderr, "\"%s\": %a, strtod %a\n", text.c_str(), value, expected);
        abort();
    }
    return 0;
}
