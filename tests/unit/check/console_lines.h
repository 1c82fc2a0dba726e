// Every line of a report fits an 80-column console window, which wraps a line of 80 itself.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

inline void ExpectFitsTheConsole(const std::string& report)
{
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 79u) << line;
}
