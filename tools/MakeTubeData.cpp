// kg-make-tubedata FOLDER: writes every tube data file the stage library
// uses into FOLDER (made when missing). Files that are already there and
// valid are loaded, not rebuilt, so a second run does no work.
#include "CommandLineMain.h"
#include "TubeStageLibrary.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    constexpr const char* kUsage = "usage: kg-make-tubedata FOLDER/\n";
    if (const int code = AnswerOperandsOnly("kg-make-tubedata", kUsage, argc, argv, 1, 1); code >= 0)
        return code;
    std::string folder = argv[1];
    if (folder.back() != '/')
        folder += '/';
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "kg-make-tubedata: cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    try {
        TubeStageLibrary library(folder);
        for (int32_t index : library.GetUnsavedStages())
            std::fprintf(stderr, "kg-make-tubedata: cannot write %s\n",
                         library.GetCatalogue().at(index).GetPath().c_str());
        if (!library.GetUnsavedStages().empty())
            return 1;
        std::printf("kg-make-tubedata: %zu of %zu tube data files built in %s\n", library.GetBuiltStages().size(),
                    TubeStageLibrary::StageIndices().size(), folder.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kg-make-tubedata: %s\n", e.what());
        return 1;
    }
    return 0;
}
