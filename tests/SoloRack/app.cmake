# The application's tests: in-process against the window and connection
# classes (offscreen), and whole runs of tonehost with a stand-in engine
# (tonehost-fake), offscreen and under an X display.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
find_package(X11 REQUIRED)
add_executable(tonehost-fake
  ${CMAKE_CURRENT_LIST_DIR}/TonehostFake.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakeEngine.cpp)
target_link_libraries(tonehost-fake PRIVATE kg_solorack X11::X11)
kg_compile_alone(FakeEngine.cpp)
set_target_properties(tonehost-fake PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
# The program looks for its translation beside itself.
add_custom_command(TARGET tonehost-fake POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/bin/Translations ${CMAKE_BINARY_DIR}/tests/Translations)
add_dependencies(tonehost-fake kg_solorack_translations)

kg_add_test(NAME solorack_tests
  RESOURCE_LOCK x11display
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AppTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DefaultProgramTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostedEffectStartTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TonehostRunTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScanCloseTest.cpp
  LIBS kg_solorack
  TIMEOUT 300
  COMPILE_ALONE ${CMAKE_CURRENT_LIST_DIR}/ScanCloseTest.cpp)
target_include_directories(solorack_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common ${PROJECT_SOURCE_DIR}/tests/engine)
add_dependencies(solorack_tests tonehost-fake tonehost tonehost-cli kg_vst2_fixtures)
target_compile_definitions(solorack_tests PRIVATE KG_VST2_FIXTURES="${CMAKE_BINARY_DIR}/tests/vst2")

# The window and its connection in process, a program of its own so that the
# ThreadSanitizer pass builds only what it runs.
kg_add_test(NAME solorack_window_tests
  RESOURCE_LOCK x11display
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AppTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowTest.cpp
  LIBS kg_solorack
  TIMEOUT 300)
target_include_directories(solorack_window_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
add_dependencies(solorack_window_tests kg_solorack_translations)
