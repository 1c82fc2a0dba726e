// The settings reader's number parser against the C library's strtod in the "C" locale, which
// defines the file's number forms: where each number ends, and the double it gives, bit for bit.
#include "settings/parse_number.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>

namespace {

void ExpectReadsAsStrtod(const std::string& text)
{
    char* strtodEnd = nullptr;
    const double expected = strtod(text.c_str(), &strtodEnd);
    double value = -12345.0;
    const char* end = ParseNumber(text.c_str(), value);

    const long expectedLength = strtodEnd - text.c_str();
    ASSERT_EQ(end - text.c_str(), expectedLength) << "\"" << text << "\"";
    if (expectedLength == 0) {
        EXPECT_EQ(value, -12345.0) << "\"" << text << "\": untouched without a number";
        return;
    }
    if (isnan(expected)) {
        EXPECT_TRUE(isnan(value)) << "\"" << text << "\"";
        return;
    }
    // Bit for bit, so that -0 and 0 differ.
    EXPECT_EQ(memcmp(&value, &expected, sizeof value), 0)
        << "\"" << text << "\": " << std::hexfloat << value << " instead of " << expected;
}

// The exact decimal digits of x, a thousand after the first: glibc prints every digit of a
// binary number, and a long double holds the halfway point between two doubles exactly.
std::string Exactly(long double x)
{
    char text[1100];
    snprintf(text, sizeof text, "%.1000Le", x);
    return text;
}

// That number with a 1 after its thousandth digit: above it by less than its first 800 digits
// can show, so that only a reader that notes the nonzero digits it cuts gets it right.
std::string JustAbove(const std::string& exact)
{
    std::string text = exact;
    text.insert(text.find('e'), "1");
    return text;
}

// That number with its last nonzero digit one lower and nines after it, down to the thousandth.
std::string JustBelow(const std::string& exact)
{
    std::string text = exact;
    size_t digit = text.find('e') - 1;
    for (; text[digit] == '0'; --digit)
        text[digit] = '9';
    --text[digit];
    return text;
}

TEST(ParseNumber, ReadsEveryFormAsTheCLibraryDoes)
{
    const char* const forms[] = {
        // decimal
        "0.5",
        "  +1.25e3x",
        "-0",
        "1,5",
        ",5",
        ".5",
        "5.",
        ".",
        "1e",
        "1e+",
        "1e-5x",
        "1E+05",
        "12.5 px",
        "000000000000000000000000000000000000012.5",
        "2\xC2\xA0"
        "5",
        "3.14159265358979323846264338327950288419716939937510582097494459",
        "0.1",
        "0.65",
        "16777217",
        "3.4028235e38",
        "3.4028236e38",
        "1e39",
        "1e400",
        "1e-400",
        "1.4e-45",
        "7e-46",
        "0e999999999999",
        "1e-9999999999999",
        "2.2250738585072011e-308",
        "e5",
        "-.",
        "1.e",
        "1e-",
        "1e+-5",
        "1..5",
        "1.2.3",
        ".e1",
        // white space and signs
        "\t\n\v\f\r 7",
        "+-1",
        "--1",
        "- 1",
        "+",
        "-",
        "",
        "   ",
        "+.5",
        "-.e1",
        // hexadecimal
        "0x10",
        "0X1p4",
        "0x1.8p1",
        "-0x1.8P-1",
        "0x",
        "0x.",
        "0x.8",
        "0xg",
        "0xp1",
        "0x.p1",
        "0x1p",
        "0x1p-",
        "0x1p+",
        "0x1.p1",
        "0xA.Bp0",
        "0x1.fffffep127",
        "0x1.ffffffp127",
        "0x1p128",
        "0x1.000001p0",
        "0x1.0000018p0",
        "0x1.00000100000000001p0",
        "0x1.0000010000000800004p0",  // a tie for double that only the last digit breaks
                                      // "0x1p-149", "0x1p-150",
        "0x1.8p-150",
        "0x0000000000000000000000000001p0",
        "0x123456789abcdef0123456789p-90",
        "0x.000000000000000000000000001p100",
        "0x1p99999999999",
        "0x1.000200000000001p-1060",  // rounded twice (to 53 bits, then to 15) it is 0x1p-1060
        "0x1.8p-1074",
        "0x1p-1075",
        "0x1.0000000000001p-1075",
        "0x1.fffffffffffff8p1023",
        "0x1.fffffffffffff7fffp1023",
        "0x1p-99999999999",
        // words
        "inf",
        "-INFINITY",
        "infinit",
        "Infinityx",
        "nan",
        "-NaN",
        "nan(123)",
        "nan(",
        "nan()",
        "NAN(a_Z9)x",
        "nan(a-b)",
        "nan(a",
        "nanx",
        "in",
        "na",
        "info",
    };
    for (const char* form : forms)
        ExpectReadsAsStrtod(form);
}

TEST(ParseNumber, RoundsTheHardCasesAsTheCLibraryDoes)
{
    // Halfway points between two neighbouring doubles, where the rounding decides, each read
    // exactly (a tie, which goes to the even one), just above and just below.
    const long double halfwayPoints[] = {
        0x1p53L + 1,                // 2^53 and 2^53 + 2: the tie goes down
        0x1p53L + 3,                // 2^53 + 2 and 2^53 + 4: the tie goes up
        1 + 0x1p-53L,               // 1 and the double after it
        0x1.52d02c7e14af68p76L,     // the two doubles nearest 1e23
        0x1.fffffffffffff8p1023L,   // the largest double and 2^1024: the tie overflows
        0x1p-1075L,                 // 0 and the smallest subnormal: the tie goes to 0
        0x3p-1075L,                 // the smallest subnormal and twice it
        0x1.fffffffffffffp-1023L,   // the largest subnormal and 2^-1022
        0x1.00000000000008p-1022L,  // 2^-1022 and the double after it
    };
    for (const long double point : halfwayPoints) {
        const std::string exact = Exactly(point);
        ExpectReadsAsStrtod(exact);
        ExpectReadsAsStrtod(JustAbove(exact));
        ExpectReadsAsStrtod(JustBelow(exact));
    }

    const std::string zeros(900, '0'), nines(300, '9');
    std::string longDigits;
    while (longDigits.size() < 1200)
        longDigits += "123456789";
    const std::string texts[] = {
        // the ends of the range
        "1.7976931348623157e308",   // the largest double
        "1.7976931348623158e308",   // above it, below the halfway point to 2^1024
        "1.7976931348623159e308",   // past the halfway point: infinity
        "-1.7976931348623159e308",  // and minus infinity
        "1e308",
        "1.8e308",  // between 2^1024 and 2^1025
        "9.99e308",
        "4.9406564584124654e-324",  // the smallest subnormal
        "5e-324",
        "2.4703282292062327e-324",   // just under half the smallest subnormal: 0
        "2.4703282292062328e-324",   // just over it: the smallest subnormal
        "-2.4703282292062327e-324",  // -0
        "1e-323",
        "1e-324",
        "2.2250738585072014e-308",  // 2^-1022, the smallest normal double
        "2.2250738585072009e-308",  // the largest subnormal
        "2.225073858507201e-308",
        // many digits
        "9007199254740993." + zeros + "1",  // a tie, broken by its 917th digit
        "9007199254740993." + zeros,
        "1" + zeros + "e-900",
        "0." + zeros + "1e901",
        "0." + zeros + "123456789e600",
        nines + "e-300",
        longDigits,
        longDigits + "e-1100",
        "0." + longDigits + "e-300",
        longDigits.substr(0, 600) + "." + longDigits.substr(600) + "e-900",
        // giant exponents
        "1e999999999",
        "1e-999999999",
        "-1e999999999",
        "-0e999999999",
        "0.000e-999999999999999999999",
        "1e" + nines,
        "1e-" + nines,
        "1e+" + zeros + "1",
        "1e-" + zeros + "308",
        "1" + zeros + "e-1000",
        "0." + zeros + "1e" + nines,
    };
    for (const std::string& text : texts)
        ExpectReadsAsStrtod(text);
}

// Up to 1,200 digits, in runs of one digit (long runs of 0 and 9 are where rounding is hard),
// with a point among them and an exponent that puts the number near either end of double's
// range, in its middle, or far beyond.
std::string LongNumber(std::mt19937& random)
{
    std::string digits;
    const size_t length = 1 + random() % 1200;
    while (digits.size() < length) {
        const size_t run = 1 + random() % 40;
        digits.append(run, "0123456789099"[random() % 13]);
    }
    digits.resize(length);
    const long point = random() % (length + 1);
    static const long ranges[] = {-1075, -324, -308, 0, 308, 309};
    long exponent = ranges[random() % 6] - point + static_cast<long>(random() % 7) - 3;
    if (random() % 8 == 0)
        exponent = static_cast<long>(random() % 2000000001) - 1000000000;
    return digits.substr(0, point) + "." + digits.substr(point) + "e" + std::to_string(exponent);
}

// The halfway point between a random double and the next, read exactly, just above or below,
// or cut after a random number of its digits.
std::string NearHalfway(std::mt19937& random)
{
    // Below the largest double, so that the next one is finite too.
    const uint64_t high = random();
    uint64_t bits = (high << 32 | random()) % 0x7FEFFFFFFFFFFFFF;
    if (random() % 4 == 0)
        bits %= 0x0020000000000000;  // a subnormal or one of the smallest normal doubles
    double low;
    memcpy(&low, &bits, sizeof low);
    const std::string exact =
        Exactly((static_cast<long double>(low) + nextafter(low, INFINITY)) / 2);
    switch (random() % 4) {
        case 0:
            return exact;
        case 1:
            return JustAbove(exact);
        case 2:
            return JustBelow(exact);
        default:
            return exact.substr(0, 2 + random() % 800) + exact.substr(exact.find('e'));
    }
}

TEST(ParseNumber, AgreesWithTheCLibraryOnRandomText)
{
    // Short strings from the characters numbers are made of, so that nearly every one is a
    // number, a near miss or a number with something after it; now and then a long number, or
    // one at a halfway point, instead.
    const std::string alphabet = "0123456789000111.....eE+-xXpPabfinINFaty ,\t";
    std::mt19937 random(20261216);
    for (int i = 0; i < 50000; ++i) {
        std::string text;
        const size_t length = 1 + random() % 24;
        for (size_t c = 0; c < length; ++c)
            text += alphabet[random() % alphabet.size()];
        // Often make it start like a number, which is where the forms differ.
        static const char* const starts[] = {"", "0x", "-0x", "1", ".", "-", "0x1."};
        text = starts[random() % 7] + text;
        switch (random() % 16) {
            case 0:
                text = LongNumber(random);
                break;
            case 1:
                text = NearHalfway(random);
                break;
        }
        ExpectReadsAsStrtod(text);
        if (testing::Test::HasFailure())
            return;
    }
}

}  // namespace
