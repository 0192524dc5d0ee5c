# Messages and events, the message broker, connections and the module base.
add_library(kg_hostmessaging STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CZVNApplicationConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNConfigMessage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNEvent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNHostController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNMessage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZVNConfigAccess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZVNParameterRing.cpp
)
find_package(Threads REQUIRED)
target_include_directories(kg_hostmessaging PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_hostmessaging PUBLIC kg_hostframework Threads::Threads)
