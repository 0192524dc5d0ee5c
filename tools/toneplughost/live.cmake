# Playing a real-time instance live on JACK ("play").
pkg_check_modules(KG_JACK REQUIRED IMPORTED_TARGET jack)
kg_add_library(kg_toneplughost_live
  SOURCES
    LiveRenderer.cpp
    JackLivePlayer.cpp
  PUBLIC_DEPS kg_toneplughost PkgConfig::KG_JACK Threads::Threads)
target_link_libraries(toneplug-host PRIVATE kg_toneplughost_live)
