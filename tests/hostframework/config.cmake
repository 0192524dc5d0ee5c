kg_add_test(NAME hostframework_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/InterfaceIdTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlistFormatTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DictionaryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigDefaultsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigTreeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextFolderTest.cpp
  LIBS kg_hostframework
  COMPILE_ALONE ${CMAKE_CURRENT_LIST_DIR}/ConfigTreeTest.cpp)
target_include_directories(hostframework_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common ${CMAKE_CURRENT_LIST_DIR})
