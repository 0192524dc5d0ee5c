# The dialogs' flows offscreen against the main window and recording
# engine-side modules; pictures of each dialog are kept under
# artefacts/dialogs/ of the build tree.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
kg_add_test(NAME solorack_dialog_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AppTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrefsDlgTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RoutesDlgTest.cpp
  LIBS kg_solorack_dialogs kg_midi_module Qt6::Test
  TIMEOUT 120)
target_include_directories(solorack_dialog_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)

# Pictures of the dialogs on the X display (skipped without one); they hold
# the display's lock, since tests that drive the pointer with xdotool would
# otherwise move it over a dialog being pictured.
kg_add_test(NAME solorack_dialog_shots
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AppTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogShotsTest.cpp
  LIBS kg_solorack_dialogs Qt6::Test
  TIMEOUT 120
  RESOURCE_LOCK x11display)
target_include_directories(solorack_dialog_shots PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/common ${PROJECT_SOURCE_DIR}/tests/hostframework)

# The preferences dialog against the real engine on the JACK server.
kg_add_test(NAME solorack_dialog_live_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrefsDlgLiveTest.cpp
  LIBS kg_solorack_dialogs kg_engine_root Qt6::Test
  TIMEOUT 120)
target_include_directories(solorack_dialog_live_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
