# tonehost: the Qt application (start function, single-instance application
# object, main window, plug-in editor widget), its bitmaps and its Czech
# translation, compiled beside the program (bin/Translations/AudioEngine/).
find_package(Qt6 REQUIRED COMPONENTS Widgets LinguistTools)
find_package(X11 REQUIRED)

kg_add_library(kg_solorack AUTOMOC AUTOUIC
  SOURCES
    CZVNPlugInEditorWidget.cpp
    CZVNQtApplicationSoloRack.cpp
    CZVNQtSoloRackProgram.cpp
    CZVNSingleApplication.cpp
    CZVNSoloRackMainWnd.cpp
    HostMain.cpp
    ZVNDialogPosition.cpp
    ZVNHostSettings.cpp
    ZVNShortcutKeys.cpp
    PlugInEditorWidget.ui
    SoloRackMainWnd.ui
  PUBLIC_DEPS kg_engine_root kg_hostmessaging kg_vst Qt6::Widgets
  PRIVATE_DEPS X11::X11 X11::xcb
  COMPILE_ALONE ZVNShortcutKeys.cpp) # Xlib's macros (None, KeyPress) stay out of the Qt batch
qt_add_resources(kg_solorack solorack_bitmaps
  PREFIX /SoloRack
  BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES
    ${CMAKE_CURRENT_LIST_DIR}/Bitmaps/Common/play.ico
    ${CMAKE_CURRENT_LIST_DIR}/Bitmaps/Common/stop.ico
    ${CMAKE_CURRENT_LIST_DIR}/Bitmaps/SoloRack/icon_application_kolgren.ico
)

set(KG_SOLORACK_QM ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Translations/AudioEngine/qtenginelibrary_cs.qm)
add_custom_command(
  OUTPUT ${KG_SOLORACK_QM}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Translations/AudioEngine
  COMMAND Qt6::lrelease -silent ${CMAKE_CURRENT_LIST_DIR}/Translations/qtenginelibrary_cs.ts -qm ${KG_SOLORACK_QM}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Translations/qtenginelibrary_cs.ts
  COMMENT "Compiling the Czech translation"
  VERBATIM)
add_custom_target(kg_solorack_translations ALL DEPENDS ${KG_SOLORACK_QM})

add_executable(tonehost ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(tonehost PRIVATE kg_solorack)
add_dependencies(tonehost kg_solorack_translations tonehost-scan) # the scanner it starts

install(TARGETS tonehost RUNTIME DESTINATION bin)
install(FILES ${KG_SOLORACK_QM} DESTINATION share/kolgren-free/Translations/AudioEngine)
