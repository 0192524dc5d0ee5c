kg_add_test(NAME kgf_irfile_tests
  SOURCES ScrambledFloatFileTest.cpp
  LIBS kgf_irfile)
target_include_directories(kgf_irfile_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
