# tonehost's dialogs: the preferences with their audio, MIDI and general
# pages, and the MIDI control routes dialog; their Czech translation is
# compiled beside the program (bin/Translations/AudioEngine/).
find_package(Qt6 REQUIRED COMPONENTS Widgets LinguistTools)

add_library(kg_solorack_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CZVNAudioPrefsDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNGeneralPrefsDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNMIDIPrefsDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNPrefsDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZVNDialogPosition.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZVNSoloRackDialogFactories.cpp
)
set_target_properties(kg_solorack_dialogs PROPERTIES AUTOMOC ON)
target_include_directories(kg_solorack_dialogs PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_solorack_dialogs PUBLIC kg_solorack kg_hostmessaging Qt6::Widgets)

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
