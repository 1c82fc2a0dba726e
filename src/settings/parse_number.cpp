#include "settings/parse_number.h"

#include <fast_float/fast_float.h>
#include <stdint.h>
#include <string.h>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// v × 2^exponent, exact until the result leaves the normal range of double.
double ScaleByPowerOfTwo(double v, int exponent)
{
    for (; exponent > 60; exponent -= 60)
        v *= 0x1p60;
    for (; exponent < -60; exponent += 60)
        v *= 0x1p-60;
    return exponent >= 0 ? v * static_cast<double>(uint64_t{1} << exponent)
                         : v / static_cast<double>(uint64_t{1} << -exponent);
}

// The digits after "0x": hexadecimal digits with an optional point, then an optional binary
// exponent "p" with a decimal power. Null when there is no digit at all.
const char* ParseHexDigits(const char* p, double& value)
{
    // Up to 61 significant bits are kept; any lower nonzero digit sets a sticky last bit, so
    // the one rounding to double below still rounds to nearest, ties to even.
    uint64_t mantissa = 0;
    int exponent = 0;
    bool digits = false, sticky = false, point = false;
    for (;; ++p) {
        if (*p == '.' && !point) {
            point = true;
            continue;
        }
        const int digit = HexDigit(*p);
        if (digit < 0)
            break;
        digits = true;
        if (mantissa < (uint64_t{1} << 57)) {
            mantissa = mantissa * 16 + digit;
            exponent -= point ? 4 : 0;
        } else {
            sticky |= digit != 0;
            exponent += point ? 0 : 4;
        }
    }
    if (!digits)
        return nullptr;

    if (*p == 'p' || *p == 'P') {
        const char* q = p + 1;
        const bool negative = *q == '-';
        if (*q == '+' || *q == '-')
            ++q;
        if (*q >= '0' && *q <= '9') {
            int power = 0;
            for (; *q >= '0' && *q <= '9'; ++q) {
                if (power < 100000)  // far beyond any double; keeps the sum from overflowing
                    power = power * 10 + (*q - '0');
            }
            exponent += negative ? -power : power;
            p = q;
        }
    }
    value = ScaleByPowerOfTwo(static_cast<double>(mantissa | (sticky ? 1 : 0)), exponent);
    return p;
}

}  // namespace

const char* ParseNumber(const char* text, double& value)
{
    const char* p = text;
    while (IsSpace(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    if (*p == '+' || *p == '-')
        return text;

    double magnitude = 0;
    const char* end = nullptr;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        end = ParseHexDigits(p + 2, magnitude);
    if (end == nullptr) {
        // Decimal, or the words for infinity and NaN; "0x" without hexadecimal digits reads as
        // the 0 before the x.
        const fast_float::from_chars_result read =
            fast_float::from_chars(p, p + strlen(p), magnitude);
        if (read.ec != std::errc())
            return text;
        end = read.ptr;
    }
    value = negative ? -magnitude : magnitude;
    return end;
}
