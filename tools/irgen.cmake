# Generator of the impulse-response files; the build writes them into the
# build tree's IR folder once (a rebuild does nothing while the tool is unchanged).
add_executable(kg-make-irs ${CMAKE_CURRENT_LIST_DIR}/irgen/MakeIRs.cpp)
target_link_libraries(kg-make-irs PRIVATE kgf_irfile kg_toolcommon)

add_custom_command(
  OUTPUT ${KG_IR_DIR}/gs02.zvnenc ${KG_IR_DIR}/gm01.zvnenc
  COMMAND kg-make-irs ${KG_IR_DIR}
  DEPENDS kg-make-irs
  COMMENT "Writing the impulse-response files into ${KG_IR_DIR}"
  VERBATIM)
add_custom_target(kg_ir_files ALL DEPENDS ${KG_IR_DIR}/gs02.zvnenc ${KG_IR_DIR}/gm01.zvnenc)
