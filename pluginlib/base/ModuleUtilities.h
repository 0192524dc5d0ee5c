#pragma once
// Version and resource queries of module files. Linux files carry no version
// resource: the product's own module answers the version and notice built
// into it, every other file has none. Resources come from the resource
// store of the host libraries. Any thread.
#include <cstddef>
#include <cstdint>

/** The file version of a file: true and {major, minor, patch, 0} for the
 *  product's own module, false for any other file. */
bool GetFileVersion(const char* path, uint16_t version[4]);
/** The same for the module that holds `addressInModule`. */
bool GetModuleFileVersion(const void* addressInModule, uint16_t version[4]);
/** The legal notice of a file, cut to `capacity` bytes with the terminator;
 *  false (text unchanged) for a file without one. */
bool GetLegalCopyright(const char* path, char* text, std::size_t capacity);
bool GetModuleLegalCopyright(const void* addressInModule, char* text, std::size_t capacity);
/** Copies at most `maxBytes` of the resource (type, id) of a resource file;
 *  `size` receives the full size. False when the file or resource is missing. */
bool CopyResourceFromFile(const char* path, uint32_t type, uint16_t id, uint32_t* size, int32_t maxBytes,
                          void* destination);
