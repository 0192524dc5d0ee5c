kg_add_test(NAME hostmessaging_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/MessageTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BrokerRoutingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConfigRoutingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ModuleTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BrokerHammerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DrainAllocationTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/common/ThreadAllocations.cpp
  LIBS kg_hostmessaging)
target_include_directories(hostmessaging_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common ${CMAKE_CURRENT_LIST_DIR})
