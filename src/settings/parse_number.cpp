#include "settings/parse_number.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace {

constexpr uint64_t kInfinityBits = 0x7FF0000000000000;
constexpr uint64_t kNanBits = 0x7FF8000000000000;

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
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

// Whether text starts with `word` (written in lower case), in any letter case. Setting the
// 0x20 bit lowers an ASCII capital and changes no other character into a lower-case letter.
bool StartsWithWord(const char* text, const char* word)
{
    for (; *word != '\0'; ++text, ++word) {
        if ((*text | 0x20) != *word)
            return false;
    }
    return true;
}

double FromBits(uint64_t bits)
{
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// An exponent: `marker` (lower case) in either case, an optional sign and decimal digits, added
// to `exponent`. Without digits there is none, and p comes back unchanged, as strtod stops
// before a dangling "e" or "p". The power stops growing at a million, far beyond any double,
// so that no number of digits overflows it.
const char* ReadExponent(const char* p, char marker, int& exponent)
{
    if ((*p | 0x20) != marker)
        return p;
    const char* q = p + 1;
    const bool negative = *q == '-';
    if (*q == '+' || *q == '-')
        ++q;
    if (!IsDigit(*q))
        return p;
    int power = 0;
    for (; IsDigit(*q); ++q) {
        if (power < 100000)
            power = power * 10 + (*q - '0');
    }
    exponent += negative ? -power : power;
    return q;
}

// Numbers are rounded exactly: a decimal number's significant digits become a big integer M, and
// the number is M × 10^E = M × 5^E × 2^E (a hexadecimal one's bits are M × 2^E already). Its
// binary digits come from a long division, one bit at a time, so that the only rounding is the
// last one, to nearest, ties to even.

// The digits kept. The rounding of a double only changes at a point halfway between two
// neighbouring doubles (or between 0 and the smallest, or the largest and its double), and
// every such point is m × 2^k with m below 2^54 and k at least -1075: in decimal it has at most
// 768 significant digits. A number cut after 800 digits, with a 1 appended when anything nonzero
// was cut, therefore lies between the same two halfway points as the number itself.
constexpr int kMaxDigits = 800;

// Words enough for the largest big integer below: M has at most 801 digits (under 2^2661), the
// divisor 5^-E is at most 5^1124 (under 2^2610), and the long division doubles the divisor to
// at most twice M and keeps the remainder below twice the divisor: under 2^2663, of 2,688 bits.
constexpr int kWords = 84;

struct BigInteger {
    uint32_t words[kWords];  // least significant first; zero above `length`
    int length;              // its top word is nonzero; zero has none
};

BigInteger BigIntegerOf(uint64_t n)
{
    BigInteger big{};
    big.words[0] = static_cast<uint32_t>(n);
    big.words[1] = static_cast<uint32_t>(n >> 32);
    big.length = big.words[1] != 0 ? 2 : big.words[0] != 0 ? 1 : 0;
    return big;
}

// n = n × factor + addend.
void MultiplyAdd(BigInteger& n, uint32_t factor, uint32_t addend)
{
    uint64_t carry = addend;
    for (int i = 0; i < n.length; ++i) {
        carry += uint64_t{n.words[i]} * factor;
        n.words[i] = static_cast<uint32_t>(carry);
        carry >>= 32;
    }
    if (carry != 0 && n.length < kWords)  // there is always room (kWords): never write past it
        n.words[n.length++] = static_cast<uint32_t>(carry);
}

bool IsLess(const BigInteger& a, const BigInteger& b)
{
    if (a.length != b.length)
        return a.length < b.length;
    for (int i = a.length - 1; i >= 0; --i) {
        if (a.words[i] != b.words[i])
            return a.words[i] < b.words[i];
    }
    return false;
}

// a = a - b, where b <= a.
void Subtract(BigInteger& a, const BigInteger& b)
{
    uint32_t borrow = 0;
    for (int i = 0; i < a.length; ++i) {
        const uint64_t difference = uint64_t{a.words[i]} - b.words[i] - borrow;
        a.words[i] = static_cast<uint32_t>(difference);
        borrow = static_cast<uint32_t>(difference >> 32) & 1;
    }
    while (a.length > 0 && a.words[a.length - 1] == 0)
        --a.length;
}

// numerator / divisor × 2^exponent, both nonzero, rounded to double.
double RoundQuotient(BigInteger& numerator, BigInteger& divisor, int exponent)
{
    // Doubled until divisor <= numerator < 2 × divisor, so that the quotient's leading bit is
    // worth 2^exponent.
    while (!IsLess(numerator, divisor)) {
        MultiplyAdd(divisor, 2, 0);
        ++exponent;
    }
    do {
        MultiplyAdd(numerator, 2, 0);
        --exponent;
    } while (IsLess(numerator, divisor));
    if (exponent > 1023)
        return FromBits(kInfinityBits);

    // 53 bits, fewer below 2^-1022, where the smallest bit a double has is 2^-1074; one more
    // decides the rounding, and a remainder breaks a tie.
    const int bits = exponent >= -1022 ? 53 : exponent + 1075;
    if (bits < 0)
        return 0;
    uint64_t quotient = 0;
    for (int i = 0; i <= bits; ++i) {
        quotient <<= 1;
        if (!IsLess(numerator, divisor)) {
            Subtract(numerator, divisor);
            quotient |= 1;
        }
        MultiplyAdd(numerator, 2, 0);
    }
    const bool half = (quotient & 1) != 0;
    quotient >>= 1;
    if (half && (numerator.length != 0 || (quotient & 1) != 0))
        ++quotient;
    // A normal number's leading bit adds 1 to the exponent field; one rounded up to 2^53, or a
    // subnormal one rounded up to 2^52, carries into it as it should, up to infinity.
    const uint64_t exponentField = exponent >= -1022 ? exponent + 1022 : 0;
    return FromBits((exponentField << 52) + quotient);
}

// digits × 10^exponent, where digits is nonzero.
double ScaleExactly(BigInteger& digits, int exponent)
{
    BigInteger divisor = BigIntegerOf(1);
    BigInteger& multiplied = exponent >= 0 ? digits : divisor;
    for (int i = exponent >= 0 ? exponent : -exponent; i > 0; --i)
        MultiplyAdd(multiplied, 5, 0);
    return RoundQuotient(digits, divisor, exponent);
}

// n × 2^exponent, rounded to double: once, where a double's own scaling would round a second
// time below 2^-1022.
double ScaleByPowerOfTwo(uint64_t n, int exponent)
{
    if (n == 0)
        return 0;
    BigInteger numerator = BigIntegerOf(n), one = BigIntegerOf(1);
    return RoundQuotient(numerator, one, exponent);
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

    p = ReadExponent(p, 'p', exponent);
    value = ScaleByPowerOfTwo(mantissa | (sticky ? 1 : 0), exponent);
    return p;
}

// Decimal digits with an optional point, then an optional exponent "e". Null when there is no
// digit at all.
const char* ParseDecimal(const char* p, double& value)
{
    const char* const start = p;
    while (IsDigit(*p))
        ++p;
    const char* const point = p;
    if (*p == '.') {
        ++p;
        while (IsDigit(*p))
            ++p;
    }
    const char* const digitsEnd = p;
    if (digitsEnd - start == (*point == '.' ? 1 : 0))  // nothing, or a point alone
        return nullptr;
    int exponent = 0;
    const char* const end = ReadExponent(digitsEnd, 'e', exponent);

    const char* first = start;
    while (first < digitsEnd && (*first == '0' || *first == '.'))
        ++first;
    if (first == digitsEnd) {
        value = 0;
        return end;
    }
    // The number is 0.ddd × 10^magnitude, with d the significant digits. The digits before the
    // point (or the zeros after it) are counted up to 100,000, as the exponent's power is: past
    // that the number is infinite or 0 either way, unless an exponent makes up for a hundred
    // thousand digits, which no line of a settings file holds.
    ptrdiff_t beforePoint = point - first + (first > point ? 1 : 0);
    if (beforePoint > 100000 || beforePoint < -100000)
        beforePoint = beforePoint > 0 ? 100000 : -100000;
    const int magnitude = static_cast<int>(beforePoint) + exponent;
    if (magnitude > 309) {  // at least 10^309
        value = FromBits(kInfinityBits);
        return end;
    }
    if (magnitude < -323) {  // below 10^-324, under half the smallest double
        value = 0;
        return end;
    }

    BigInteger digits = BigIntegerOf(0);
    int kept = 0;
    bool cut = false;
    for (const char* c = first; c < digitsEnd; ++c) {
        if (*c == '.')
            continue;
        if (kept < kMaxDigits) {
            MultiplyAdd(digits, 10, *c - '0');
            ++kept;
        } else {
            cut |= *c != '0';
        }
    }
    if (cut) {
        MultiplyAdd(digits, 10, 1);
        ++kept;
    }
    value = ScaleExactly(digits, magnitude - kept);
    return end;
}

// "inf", "infinity", "nan" and "nan(" letters, digits and underscores ")", in any letter case,
// as strtod takes them: an unclosed bracket is not read.
const char* ParseWord(const char* p, double& value)
{
    if (StartsWithWord(p, "inf")) {
        value = FromBits(kInfinityBits);
        return p + (StartsWithWord(p + 3, "inity") ? 8 : 3);
    }
    if (!StartsWithWord(p, "nan"))
        return nullptr;
    value = FromBits(kNanBits);
    p += 3;
    if (*p == '(') {
        const char* q = p + 1;
        while (IsDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_')
            ++q;
        if (*q == ')')
            p = q + 1;
    }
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

    double magnitude = 0;
    const char* end = nullptr;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        end = ParseHexDigits(p + 2, magnitude);
    if (end == nullptr)  // "0x" without hexadecimal digits reads as the 0 before the x
        end = ParseDecimal(p, magnitude);
    if (end == nullptr)
        end = ParseWord(p, magnitude);
    if (end == nullptr)
        return text;
    value = negative ? -magnitude : magnitude;
    return end;
}
