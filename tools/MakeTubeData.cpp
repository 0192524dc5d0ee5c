// kg-make-tubedata FOLDER: writes every tube data file the stage library
// uses into FOLDER (a path ending with '/'). Files that are already there
// and valid are loaded, not rebuilt, so a second run does no work.
#include "TubeStageLibrary.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: kg-make-tubedata FOLDER/\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/')
        folder += '/';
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
