kg_add_test(NAME kg_tonestack_tests
  SOURCES ToneStackTest.cpp
  LIBS kg_tonestack)
