# VST 2 hosting: the wrapper against a recording fake effect, the host
# callback's answers, the timers, our DPF gain and Debian's plug-ins, the scan
# in child processes and tonehost-cli as a user runs it.
kg_add_test(NAME vst2_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/vst2/Vst2PlugInTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vst2/HostCallbackTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vst2/TimerServiceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vst2/Vst2AllocationTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/common/ThreadAllocations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vst2/RealPlugInTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vst2/PlugInScanTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vst2/EditorTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vst2/ToneHostCliTest.cpp
  LIBS kg_engine_vst2 X11
  COMPILE_ALONE ${CMAKE_CURRENT_LIST_DIR}/vst2/EditorTest.cpp ${CMAKE_CURRENT_LIST_DIR}/vst2/PlugInScanTest.cpp ${CMAKE_CURRENT_LIST_DIR}/vst2/ToneHostCliTest.cpp)
target_include_directories(vst2_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common
                                              ${PROJECT_SOURCE_DIR}/tests/hostframework ${CMAKE_CURRENT_LIST_DIR}/vst2)
target_compile_definitions(vst2_tests PRIVATE
  KG_VST2_FIXTURES="${CMAKE_BINARY_DIR}/tests/vst2"
  KG_TONEHOST_CLI="$<TARGET_FILE:tonehost-cli>"
  KG_TONEHOST_SCAN="$<TARGET_FILE:tonehost-scan>")
add_dependencies(vst2_tests kg_vst2_fixtures tonehost-cli tonehost-scan)
pkg_check_modules(KG_VST2_TEST_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
target_link_libraries(vst2_tests PRIVATE PkgConfig::KG_VST2_TEST_SNDFILE)

# The wrapper's blocks against parameter calls from other threads, a program
# of its own so that the ThreadSanitizer pass builds only what it runs.
kg_add_test(NAME vst2_concurrency_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/vst2/Vst2ConcurrencyTest.cpp
  LIBS kg_engine_vst2)
target_include_directories(vst2_concurrency_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common
                                                          ${PROJECT_SOURCE_DIR}/tests/hostframework ${CMAKE_CURRENT_LIST_DIR}/vst2)
