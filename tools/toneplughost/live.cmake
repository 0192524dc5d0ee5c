# Playing a real-time instance live on JACK ("play").
pkg_check_modules(KG_JACK REQUIRED IMPORTED_TARGET jack)
add_library(kg_toneplughost_live STATIC
  ${CMAKE_CURRENT_LIST_DIR}/LiveRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JackLivePlayer.cpp
)
target_link_libraries(kg_toneplughost_live PUBLIC kg_toneplughost PkgConfig::KG_JACK Threads::Threads)
target_link_libraries(toneplug-host PRIVATE kg_toneplughost_live)
