# tonehost's dialogs: the preferences with their audio, MIDI and general
# pages, and the MIDI control routes dialog; their Czech translation is
# compiled beside the program (bin/Translations/AudioEngine/).
find_package(Qt6 REQUIRED COMPONENTS Widgets LinguistTools)

kg_add_library(kg_solorack_dialogs AUTOMOC
  SOURCES
    CZVNAudioPrefsDlg.cpp
    CZVNGeneralPrefsDlg.cpp
    CZVNMIDIControlRouteWidget.cpp
    CZVNMIDIControlRoutesDlg.cpp
    CZVNMIDIPrefsDlg.cpp
    CZVNPrefsDlg.cpp
    ZVNMIDIControllerNames.cpp
    ZVNSoloRackDialogFactories.cpp
  PUBLIC_DEPS kg_solorack kg_hostmessaging Qt6::Widgets
  COMPILE_ALONE CZVNGeneralPrefsDlg.cpp CZVNMIDIControlRoutesDlg.cpp CZVNMIDIPrefsDlg.cpp CZVNPrefsDlg.cpp)
qt_add_resources(kg_solorack_dialogs solorack_dialog_bitmaps
  PREFIX /SoloRack
  BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES ${CMAKE_CURRENT_LIST_DIR}/Bitmaps/SoloRack/midi_range.png)

set(KG_DIALOGS_QM ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Translations/AudioEngine/solorackdialogs_cs.qm)
add_custom_command(
  OUTPUT ${KG_DIALOGS_QM}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Translations/AudioEngine
  COMMAND Qt6::lrelease -silent ${CMAKE_CURRENT_LIST_DIR}/Translations/solorackdialogs_cs.ts -qm ${KG_DIALOGS_QM}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Translations/solorackdialogs_cs.ts
  COMMENT "Compiling the dialogs' Czech translation"
  VERBATIM)
add_custom_target(kg_solorack_dialogs_translations ALL DEPENDS ${KG_DIALOGS_QM})
add_dependencies(kg_solorack_dialogs kg_solorack_dialogs_translations)

target_link_libraries(tonehost PRIVATE kg_solorack_dialogs)
install(FILES ${KG_DIALOGS_QM} DESTINATION share/kolgren-free/Translations/AudioEngine)
