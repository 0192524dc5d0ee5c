# Interface identity, the property-list store (attributes, dictionaries) and
# the configuration tree with its text and folder helpers.
find_package(Boost REQUIRED)
add_library(kg_hostframework STATIC
  ${CMAKE_CURRENT_LIST_DIR}/IZVNUnknown.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlistFormat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNAttribute.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNDictionary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNSerializableClass.cpp
)
target_include_directories(kg_hostframework PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_hostframework PUBLIC tinyxml Boost::boost kg_platform)
