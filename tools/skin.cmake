# kg-make-skin draws the editor's bitmaps; the build embeds them into the
# library as PNG resources by id (kgf_skin), so nothing is read at run time.
pkg_check_modules(KG_SKIN_CAIRO REQUIRED IMPORTED_TARGET cairo)
add_executable(kg-make-skin ${CMAKE_CURRENT_LIST_DIR}/skin/MakeSkin.cpp)
target_link_libraries(kg-make-skin PRIVATE PkgConfig::KG_SKIN_CAIRO kg_toolcommon)

set(KG_SKIN_SOURCE ${CMAKE_BINARY_DIR}/generated/skin/SkinResources.cpp)
add_custom_command(OUTPUT ${KG_SKIN_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/skin
  COMMAND kg-make-skin --source ${KG_SKIN_SOURCE}
  DEPENDS kg-make-skin
  COMMENT "Drawing the editor's skin bitmaps")
kg_add_library(kgf_skin HIDDEN
  SOURCES ${KG_SKIN_SOURCE}
  INCLUDE_DIR ${PROJECT_SOURCE_DIR}/PlugIns/KolGrenFree/editor
  PUBLIC_DEPS kg_vstgui)
