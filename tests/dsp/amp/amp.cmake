# The amplifier chain and model, rendered whole on the build tree's tube data
# and impulse-response files.
kg_add_test(NAME kg_amp_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AmpChainTest.cpp ${CMAKE_CURRENT_LIST_DIR}/AmpConcurrencyTest.cpp
  LIBS kg_amprig)
target_include_directories(kg_amp_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)

# A program of its own: it replaces the global operator new to count the
# allocations of the block path.
kg_add_test(NAME kg_amp_alloc_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AmpAllocationTest.cpp
  LIBS kg_amprig)
target_include_directories(kg_amp_alloc_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
add_dependencies(kg_amp_tests kg_tubedata kg_ir_files)
add_dependencies(kg_amp_alloc_tests kg_tubedata kg_ir_files)

# Every preset at every quality against renders kept from an earlier build.
kg_add_test(NAME kg_amp_reference_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReferenceRenderTest.cpp
  LIBS kg_amprig)
target_include_directories(kg_amp_reference_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
target_compile_definitions(kg_amp_reference_tests PRIVATE
  KG_REFERENCE_RENDER_DIR="${CMAKE_CURRENT_LIST_DIR}/data/reference")
add_dependencies(kg_amp_reference_tests kg_tubedata kg_ir_files)
