#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

/** Opens a file named by a UTF-8 path with a stdio mode ("rb", "wb", ...).
 *  Null when it cannot be opened or either text is not valid UTF-8. */
std::FILE* OpenFileUtf8(const std::string& path, const std::string& mode);

/** Whether the file can be opened for reading. */
bool FileExistsUtf8(const std::string& path);

/** The largest of `count` integers; the first when count is 1, 0 when there
 *  are none (values null or count < 1). */
int32_t GetMaxInt(const int32_t* values, int32_t count);

/** d0 x d1 x d2 + 1: the number of responses of a speaker file. */
int32_t ComputeTableLength(int32_t d0, int32_t d1, int32_t d2);
