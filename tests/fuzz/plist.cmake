# Property-list text and files into tonehost's configuration tree. The
# framework is plain C++ (no Qt): a build without tonehost brings it in here.
if(NOT TARGET kg_hostframework AND KG_FUZZ)
  add_subdirectory(${PROJECT_SOURCE_DIR}/hostframework ${CMAKE_BINARY_DIR}/hostframework EXCLUDE_FROM_ALL)
endif()
kg_add_fuzzer(NAME plist_fuzzer SOURCES PlistFuzz.cpp LIBS kg_hostframework COVER kg_hostframework)
