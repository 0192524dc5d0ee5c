# kg-x11-shot: a PNG of an X11 window, for the demo's screenshot of tonehost.
if(KG_BUILD_TONEHOST)
  find_package(Qt6 REQUIRED COMPONENTS Gui)
  add_executable(kg-x11-shot ${CMAKE_CURRENT_LIST_DIR}/x11shot/X11ShotMain.cpp)
  target_link_libraries(kg-x11-shot PRIVATE Qt6::Gui kg_toolcommon)
endif()
