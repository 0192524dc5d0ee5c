# The engine's start-up: the root module, the preferences and the program
# bank, the network and tracking modules, the default program and the
# headless engine that runs all of it without a window.
find_package(Qt6 REQUIRED COMPONENTS Core Network)
kg_add_library(kg_engine_root
  SOURCES
    CZVNApplicationState.cpp
    CZVNHeadlessConnection.cpp
    CZVNHeadlessEngine.cpp
    CZVNHeadlessWindow.cpp
    CZVNHostPreferences.cpp
    CZVNNetworkModule.cpp
    CZVNProgramManager.cpp
    CZVNSafeModeVSTHost.cpp
    CZVNTrackingTool.cpp
    CZVNdeVarroHostApp.cpp
    ZVNDefaultProgram.cpp
    ZVNEngineModuleFactory.cpp
    ZVNKeepAside.cpp
  PUBLIC_DEPS kg_hostmessaging kg_network_abi kg_engine_vst2 kg_audio_module kg_midi_module kg_program
    kg_offline Qt6::Core Qt6::Network ${CMAKE_DL_LIBS})
# The programs load the network library from their own folder.
add_dependencies(kg_engine_root kg_network_server)
