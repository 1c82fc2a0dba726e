// The settings reader's number parser against the C library's strtod in the "C" locale, which
// defines the file's number forms: where each number ends, and the 32-bit float it gives.
#include "settings/parse_number.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>

namespace {

void ExpectReadsAsStrtod(const std::string& text)
{
    char* strtodEnd = nullptr;
    const float expected = static_cast<float>(strtod(text.c_str(), &strtodEnd));
    double value = -12345.0;
    const char* end = ParseNumber(text.c_str(), value);

    const long expectedLength = strtodEnd - text.c_str();
    ASSERT_EQ(end - text.c_str(), expectedLength) << "\"" << text << "\"";
    if (expectedLength == 0) {
        EXPECT_EQ(value, -12345.0) << "\"" << text << "\": untouched without a number";
        return;
    }
    const float got = static_cast<float>(value);
    if (isnan(expected)) {
        EXPECT_TRUE(isnan(got)) << "\"" << text << "\"";
        return;
    }
    // Bit for bit, so that -0 and 0 differ.
    EXPECT_EQ(memcmp(&got, &expected, sizeof got), 0)
        << "\"" << text << "\": " << got << " instead of " << expected;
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
        "nanx",
        "in",
        "na",
        "info",
    };
    for (const char* form : forms)
        ExpectReadsAsStrtod(form);
}

TEST(ParseNumber, AgreesWithTheCLibraryOnRandomText)
{
    // Short strings from the characters numbers are made of, so that nearly every one is a
    // number, a near miss or a number with something after it.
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
        ExpectReadsAsStrtod(text);
        if (testing::Test::HasFailure())
            return;
    }
}

}  // namespace
