# The live player's renderer, driven block by block with a routine of the
# test's own: what goes in comes out, whatever the period.
kg_add_test(NAME toneplug_host_live_renderer_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LiveRendererTest.cpp ${PROJECT_SOURCE_DIR}/tools/toneplughost/LiveRenderer.cpp
  LIBS kg_toneplughost)
