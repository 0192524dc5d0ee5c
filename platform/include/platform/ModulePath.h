#pragma once
#include <filesystem>

namespace kg::platform {

/** Full path of the shared object or executable that holds this code (the
 *  plug-in library when linked into it). Empty when it cannot be found. */
std::filesystem::path ModulePath();

} // namespace kg::platform
