# The engine's start-up: the root module, the preferences and the program
# bank, the network and tracking modules, the default program and the
# headless engine that runs all of it without a window.
find_package(Qt6 REQUIRED COMPONENTS Core Network)
add_library(kg_engine_root STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CZVNApplicationState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNHeadlessConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNHeadlessEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNHeadlessWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNHostPreferences.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNNetworkModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNProgramManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNSafeModeVSTHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNTrackingTool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNdeVarroHostApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZVNDefaultProgram.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZVNEngineModuleFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZVNKeepAside.cpp
)
target_include_directories(kg_engine_root PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_engine_root PUBLIC kg_hostmessaging kg_network_abi kg_engine_vst2 kg_audio_module kg_midi_module kg_program kg_offline
  Qt6::Core Qt6::Network ${CMAKE_DL_LIBS})
# The programs load the network library from their own folder.
add_dependencies(kg_engine_root kg_network_server)
