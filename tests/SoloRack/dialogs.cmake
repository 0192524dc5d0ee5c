# The dialogs' flows offscreen against the main window and recording
# engine-side modules; pictures of each dialog are kept under
# artefacts/dialogs/ of the build tree.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
kg_add_test(NAME solorack_dialog_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AppTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrefsDlgTest.cpp
  LIBS kg_solorack_dialogs Qt6::Test
  TIMEOUT 120)
target_include_directories(solorack_dialog_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
