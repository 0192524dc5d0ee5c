# The engine's start-up, preferences, program bank, network and tracking
# modules, the default program and the headless engine.
set(KG_ROOT_TEST_DIR ${CMAKE_CURRENT_LIST_DIR}/root)

# Stand-in network libraries, each "libNetwork.so" in a folder of its own.
foreach(variant IN ITEMS netstub netstub-noentry)
  add_library(kg_${variant} SHARED ${KG_ROOT_TEST_DIR}/NetworkStub.cpp)
  target_link_libraries(kg_${variant} PRIVATE kg_network_abi Threads::Threads)
  set_target_properties(kg_${variant} PROPERTIES OUTPUT_NAME Network CXX_VISIBILITY_PRESET hidden
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/${variant})
endforeach()
target_compile_definitions(kg_netstub-noentry PRIVATE KG_STUB_NO_ENTRY)

kg_add_test(NAME root_modules_tests
  SOURCES
    ${KG_ROOT_TEST_DIR}/EngineStartTest.cpp
    ${KG_ROOT_TEST_DIR}/ProgramManagerTest.cpp
    ${KG_ROOT_TEST_DIR}/NetworkModuleTest.cpp
    ${KG_ROOT_TEST_DIR}/DefaultProgramTest.cpp
  LIBS kg_engine_root)
target_include_directories(root_modules_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common ${KG_ROOT_TEST_DIR})
target_compile_definitions(root_modules_tests PRIVATE
  KG_NETWORK_STUB_DIR="${CMAKE_BINARY_DIR}/tests/netstub"
  KG_NETWORK_NOENTRY_DIR="${CMAKE_BINARY_DIR}/tests/netstub-noentry"
  KG_NETWORK_LIBRARY_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(root_modules_tests kg_netstub kg_netstub-noentry kg_network_server)

# The run command, started as a user starts it.
kg_add_test(NAME root_run_tests
  SOURCES ${KG_ROOT_TEST_DIR}/RunToolTest.cpp ${KG_ROOT_TEST_DIR}/SaveFaultsTest.cpp
    ${KG_ROOT_TEST_DIR}/SilentProgramTest.cpp
  LIBS kg_engine_root)
target_include_directories(root_run_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common ${KG_ROOT_TEST_DIR}
  ${PROJECT_SOURCE_DIR}/tests/modules/offline)
pkg_check_modules(KG_ROOT_TEST_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
target_link_libraries(root_run_tests PRIVATE PkgConfig::KG_ROOT_TEST_SNDFILE)
target_compile_definitions(root_run_tests PRIVATE KG_RUN_COMMAND="/bin/tonehost-cli run"
  KG_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(root_run_tests tonehost-cli)
