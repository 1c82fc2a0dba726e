// What is wrong with a value or a line of halvdag.ini, in the words the notice in the game and
// halvdag-check's report share: the notice says them beside the key, the report in its note on
// the key or the line, each adding what its room allows.
#pragma once

#include "settings/read_problem.h"

// The words for `problem`: what is wrong with a value ("not a number"), or the words a line's
// own names go around (" again: the plugin reads only line ").
const char* ProblemWords(ReadProblem problem);
