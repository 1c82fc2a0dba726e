/*
 * Turns the facts about the plugin's files into report lines, and into one finding with a state, a
 * summary sentence and a count of settings problems. Problems with the DLL are handled first and
 * set the state; the settings file's name and stray copies only raise the count. The version
 * compared with the tool's own is found by scanning the DLL's raw bytes, without loading it.
 */
#include "check/plugin_report.h"

#include <string.h>

#include "check/report_text.h"

namespace {

std::string InFolder(const std::wstring& folder, const char* name)
{
    return Utf8(folder) + "\\" + name;
}

}  // namespace

PluginFinding ReportPlugin(const PluginFiles& files, const std::string& toolVersion,
                           std::string& out)
{
    PluginFinding finding{PluginState::kReady, "", 0};
    // Returns at once, since without a folder to report on the checks of the settings file's name
    // below would have nothing to go by.
    if (files.nothingFound) {
        out += "Plugin: no halvdag.dll here, nor in a plugins or scripts folder below\n";
        AppendProblem(
            out,
            "Put halvdag-check.exe beside halvdag.dll and halvdag.ini, or drop your game's "
            "folder onto it.");
        return {PluginState::kMissing,
                "The plugin cannot run: no halvdag.dll was found. Put this tool beside it.", 0};
    }
    if (!files.dllThere) {
        AppendWrapped(out, "Plugin: ", "  ", "no halvdag.dll in " + Utf8(files.folder));
        finding = {PluginState::kMissing,
                   "The plugin cannot run: put halvdag.dll from the zip beside halvdag.ini, in " +
                       Utf8(files.folder) + ".",
                   0};
        // Each lookalike gets advice to rename it; the advice to fetch the DLL from the zip is
        // added only when there is none.
        for (const std::wstring& name : files.nearDlls)
            AppendProblem(out, "There is \"" + Shorten(Utf8(name), 40) +
                                   "\" here: rename it to exactly halvdag.dll.");
        if (files.nearDlls.empty())
            AppendProblem(out,
                          "Without it nothing reads halvdag.ini: put halvdag.dll from the zip "
                          "here.");
    } else {
        AppendWrapped(out, "Plugin: ", "  ",
                      InFolder(files.folder, "halvdag.dll") +
                          (files.dllVersion.empty() ? "" : ", version " + files.dllVersion));
        // A DLL without a version is also a mismatch with a tool that has one, and only the
        // wording differs.
        if (files.dllVersion != toolVersion) {
            const std::string what =
                files.dllVersion.empty() ? "carries no version" : "is " + files.dllVersion;
            AppendProblem(out, "This halvdag.dll " + what + ", and this tool answers for " +
                                   toolVersion + ": use the two from one zip.");
            finding = {PluginState::kDoubtful,
                       "halvdag.dll " + what + ", and this tool answers for " + toolVersion +
                           ": use the two from one zip, then run this again.",
                       0};
        }
        for (const std::wstring& folder : files.otherDlls) {
            AppendProblem(out, "There is another halvdag.dll in " + Utf8(folder) +
                                   ": keep only one copy, beside your halvdag.ini.");
            // Every extra copy gets its own line, but the summary changes only while the state is
            // still ready. A version mismatch found above keeps its message.
            if (finding.state == PluginState::kReady)
                finding = {PluginState::kDoubtful,
                           "There are two copies of halvdag.dll: keep only one, then run this "
                           "again.",
                           0};
        }
    }
    // Compared in lower case, so "Halvdag.INI" passes. The count is raised only from here on,
    // because the assignments to `finding` above set it back to 0.
    if (Lower(files.iniName) != L"halvdag.ini") {
        AppendProblem(out, "The plugin reads only a file named halvdag.ini, not \"" +
                               Shorten(Utf8(files.iniName), 40) + "\": rename it to exactly that.");
        ++finding.settingsProblems;
    }
    for (const std::wstring& path : files.otherInis) {
        AppendProblem(
            out,
            Utf8(path) + " is not read: the plugin reads only the halvdag.ini beside halvdag.dll.");
        ++finding.settingsProblems;
    }
    return finding;
}

std::string DllVersion(const uint8_t* data, size_t size)
{
    // A version resource's fixed part starts with this signature and structure version; the
    // file version follows as two 32-bit words: major and minor, then patch and build.
    constexpr uint8_t kFixedInfo[] = {0xBD, 0x04, 0xEF, 0xFE, 0x00, 0x00, 0x01, 0x00};
    // The size test keeps `size - 16` from wrapping on a short or empty buffer, and leaves 16
    // readable bytes at each position. Steps of 4 suffice because version resources are aligned to
    // 32 bits. The first match decides.
    for (size_t at = 0; size >= 16 && at <= size - 16; at += 4) {
        if (memcmp(data + at, kFixedInfo, sizeof kFixedInfo) != 0)
            continue;
        const auto word = [&](size_t offset) {
            return static_cast<unsigned>(data[at + offset] | data[at + offset + 1] << 8);
        };
        // The words are little-endian, so the high half of each comes second: bytes 8 to 15 of 03
        // 00 01 00 00 00 02 00 give "1.3.2". The build number, at offset 12, is left out.
        return std::to_string(word(10)) + "." + std::to_string(word(8)) + "." +
               std::to_string(word(14));
    }
    return "";
}
