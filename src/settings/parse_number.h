// Reads a number the way the C library's strtod does in the "C" locale, whatever locale the
// game or another plugin has set: the file format is defined with a full stop as the decimal
// point, and the process's locale belongs to others.
#pragma once

// Skips leading white space, then reads an optional sign and a decimal number (with optional
// exponent), a hexadecimal one ("0x1.8p1"), or the words for infinity and NaN, correctly
// rounded to double. Returns where the number ends, or `text` itself when there is none (then
// `value` is untouched). Text after the number is not looked at.
const char* ParseNumber(const char* text, double& value);
