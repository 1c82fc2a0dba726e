// halvdag-check's report on a settings file of any bytes, as Windows' profile reader and as
// Wine's reads it: it never reads or writes out of bounds, and every line it writes fits a
// classic console (79 columns), whatever names, values and lines the file holds.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <sstream>
#include <string>

#include "check/settings_report.h"
#include "fake_windows.h"

namespace {

const std::wstring kIni = L"C:\\Games\\Game\\plugins\\halvdag.ini";

size_t Columns(const std::string& line)
{
    size_t columns = 0;
    for (const char c : line)
        columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file(reinterpret_cast<const char*>(data), size);
    for (const bool underWine : {false, true}) {
        fake::Reset();
        fake::SetProfileText(kIni, file, underWine);
        std::string out;
        const int problems = ReportSettings({kIni.c_str(),
                                             "C:\\Games\\Game\\plugins\\halvdag.ini",
                                             true,
                                             file,
                                             {"halvdag.ini.txt"},
                                             underWine},
                                            true, out);
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (Columns(line) > 79) {
                fprintf(stderr, "a line of %d columns:\n%s\n", static_cast<int>(Columns(line)),
                        line.c_str());
                abort();
            }
        }
        if (problems < 1 || out.empty() || out.back() != '\n') {
            fprintf(stderr, "%d problems (the copy beside it is one), report:\n%s\n", problems,
                    out.c_str());
            abort();
        }
    }
    // What the doubles hold is freed within the run: the fuzzer looks for leaks, slowly, after
    // every run that ends with memory not freed.
    fake::Reset();
    return 0;
}
