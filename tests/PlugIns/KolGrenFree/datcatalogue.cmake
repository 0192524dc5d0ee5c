kg_add_test(NAME kgf_datcatalogue_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CZVNDatCatalogueTest.cpp
  LIBS kgf_datcatalogue)
target_include_directories(kgf_datcatalogue_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
