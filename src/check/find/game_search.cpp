#include "check/find/game_search.h"

#include "check/find/files.h"
#include "check/find/paths.h"

namespace {

// The programs in each folder once, but for this tool and its own kind.
std::vector<std::wstring> ProgramsIn(const std::vector<std::wstring>& folders,
                                     const std::wstring& self)
{
    std::vector<std::wstring> paths;
    for (const std::wstring& folder : folders) {
        for (const std::wstring& name : FilesIn(folder, L"*.exe")) {
            if (Lower(name).compare(0, 7, L"halvdag") != 0 &&
                !SamePath(JoinPath(folder, name), self))
                AddOnce(paths, JoinPath(folder, name));
        }
    }
    return paths;
}

}  // namespace

std::vector<FoundProgram> FindPrograms(const GameSearch& search)
{
    std::vector<std::wstring> paths = search.programs;
    if (paths.empty()) {
        std::vector<std::wstring> starts = search.folders;
        if (starts.empty()) {
            for (const std::wstring& file : search.files)
                starts.push_back(FolderOf(file));
            starts.push_back(FolderOf(search.self));
            starts.push_back(search.current);
        }
        std::vector<std::wstring> folders;
        for (std::wstring folder : starts) {
            for (int level = 0; level < 3 && !folder.empty(); ++level) {
                AddOnce(folders, folder);
                folder = ParentOf(folder);
            }
        }
        paths = ProgramsIn(folders, search.self);
    }
    std::vector<FoundProgram> programs;
    for (const std::wstring& path : paths) {
        const std::vector<uint8_t> bytes = ReadBytes(path, kProgramReadLimit);
        programs.push_back({path, ExamineGame(bytes.data(), bytes.size())});
    }
    return programs;
}
