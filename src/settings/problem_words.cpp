#include "settings/problem_words.h"

const char* ProblemWords(ReadProblem problem)
{
    switch (problem) {
        case ReadProblem::kNotANumber:
            return "not a number";
        case ReadProblem::kNotFinite:
            return "not a usable number";
        case ReadProblem::kComma:
            return "a comma ends the number";
        case ReadProblem::kTextAfterNumber:
            return "the number ends early";
        case ReadProblem::kBelowRange:
            return "too small";
        case ReadProblem::kAboveRange:
            return "too large";
        case ReadProblem::kFraction:
            return "whole numbers";
        case ReadProblem::kTooLong:
            return "too long";
        case ReadProblem::kNotPrintable:
            return "not plain text";
        case ReadProblem::kOpenQuote:
            return "a quote not closed";
        case ReadProblem::kSeconds:
            return "no seconds";
        case ReadProblem::kNotAKey:
            return "not a key";
        case ReadProblem::kUnknownWord:
            return "not Game or PC";  // the words of time_source.h
        case ReadProblem::kNoteWithoutSpace:
            return "no space before ;";
        case ReadProblem::kAlsoReloads:
            return "same as ReloadKey";
        case ReadProblem::kKeyAgain:
            return " again: the plugin reads only line ";
        case ReadProblem::kUnknownKey:
            return " has no ";
        case ReadProblem::kUnknownSection:
            return "the plugin has no section ";
        case ReadProblem::kSectionAgain:
            return " again: the plugin reads only line ";
        case ReadProblem::kNoteInSection:
            return " is not read: a second ] after it";
        case ReadProblem::kBeforeSections:
            return " comes before the first section";
        case ReadProblem::kNoEquals:
            return " has no =";
        case ReadProblem::kHiddenByMark:
            return "a UTF-8 mark hides ";
        default:
            return "";
    }
}
