// Console text in the tests: as it reads however it wrapped, and every line of a report fitting
// an 80-column console window, which wraps a line of 80 itself.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

// The text with its lines joined and its spaces single, as it reads however it wrapped.
inline std::string Flat(const std::string& text)
{
    std::string flat;
    bool space = false;
    for (const char c : text) {
        if (c == ' ' || c == '\n') {
            space = !flat.empty();
            continue;
        }
        if (space)
            flat += ' ';
        flat += c;
        space = false;
    }
    return flat;
}

inline void ExpectFitsTheConsole(const std::string& report)
{
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 79u) << line;
}
