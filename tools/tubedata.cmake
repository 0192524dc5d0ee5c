# kg-make-tubedata FOLDER/: writes the tube data files of the stage library.
# The build runs it into the build tree's data folder; the stamp keeps a
# second build from running it again, and the tool itself rebuilds only
# files that are missing or invalid.
add_executable(kg-make-tubedata ${CMAKE_CURRENT_LIST_DIR}/MakeTubeData.cpp)
target_link_libraries(kg-make-tubedata PRIVATE kg_tubes kg_toolcommon)

set(KG_TUBEDATA_STAMP ${CMAKE_BINARY_DIR}/share/kolgren-free/tubedata.stamp)
add_custom_command(
  OUTPUT ${KG_TUBEDATA_STAMP}
  COMMAND kg-make-tubedata ${KG_DAT_DIR}/
  COMMAND ${CMAKE_COMMAND} -E touch ${KG_TUBEDATA_STAMP}
  DEPENDS kg-make-tubedata
  COMMENT "Writing tube data files into ${KG_DAT_DIR}"
  VERBATIM)
add_custom_target(kg_tubedata ALL DEPENDS ${KG_TUBEDATA_STAMP})
