kg_add_test(NAME kg_program_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ProgramGraphTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramFileTest.cpp
  LIBS kg_program)
target_include_directories(kg_program_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common
  ${PROJECT_SOURCE_DIR}/tests/engine ${CMAKE_CURRENT_LIST_DIR})

# Counts allocations for the whole program: a program of its own.
kg_add_test(NAME kg_program_allocation_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProgramAllocationTest.cpp ${PROJECT_SOURCE_DIR}/tests/common/ThreadAllocations.cpp
  LIBS kg_program)
target_include_directories(kg_program_allocation_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/common
  ${PROJECT_SOURCE_DIR}/tests/engine ${CMAKE_CURRENT_LIST_DIR})

# The program driven by a JACK client's driver thread.
kg_add_test(NAME kg_program_jack_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProgramJackTest.cpp
  LIBS kg_program kg_asio)
target_include_directories(kg_program_jack_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/common
  ${PROJECT_SOURCE_DIR}/tests/engine ${PROJECT_SOURCE_DIR}/tests/platform/asio ${CMAKE_CURRENT_LIST_DIR})

# Edits against running blocks, a program of its own so that the
# ThreadSanitizer pass builds only what it runs.
kg_add_test(NAME kg_program_concurrency_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProgramConcurrencyTest.cpp
  LIBS kg_program)
target_include_directories(kg_program_concurrency_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common
  ${PROJECT_SOURCE_DIR}/tests/engine ${CMAKE_CURRENT_LIST_DIR})
