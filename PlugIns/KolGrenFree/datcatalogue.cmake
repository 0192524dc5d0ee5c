# Catalogue of the tube data files and the circuit constants of their stages.
add_library(kgf_datcatalogue STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DatFileEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNDatCatalogue.cpp
)
target_include_directories(kgf_datcatalogue PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kgf_datcatalogue PUBLIC kgf_support)
