// Fuzz target: an impulse-response file (".zvnenc") as a user's IR folder may
// hold it, through both readers.
#include "FuzzInputFile.h"
#include "ScrambledFloatFile.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = kgfuzz::WriteInput(data, size, "fuzz.zvnenc");
    IRFileContents c;
    std::string error;
    const bool read = ReadIRFile(path, c, error);
    if (read) {
        // What is handed out is what the header declares, every sample usable.
        if (c.samples.size() != size_t(2) * size_t(c.count) * size_t(c.length) || !error.empty())
            std::abort();
        for (float v : c.samples)
            if (!(std::fabs(v) <= kIRFileMaxSample))
                std::abort();
    } else if (error.empty() || !c.samples.empty() || c.count != 0) {
        std::abort(); // a refusal says why and hands out nothing
    }

    int32_t length = -1, dims[3] = {-1, -1, -1};
    float** responses = nullptr;
    if (ReadScrambledFloatFile(path, &length, dims, &responses) != read)
        std::abort();
    if (read) {
        if (length != c.length)
            std::abort();
        for (int32_t r = 0; r < 2 * c.count; ++r)
            for (int32_t k = 0; k < c.length; ++k)
                if (responses[r][k] != c.Response(r)[k])
                    std::abort();
        FreeScrambledFloatResponses(responses, 2 * c.count);
    } else if (responses != nullptr || length != -1) {
        std::abort();
    }
    return 0;
}
