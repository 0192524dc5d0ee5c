# Messages and events, the message broker, connections and the module base.
find_package(Threads REQUIRED)
kg_add_library(kg_hostmessaging
  SOURCES
    CZVNApplicationConnection.cpp
    CZVNConfigMessage.cpp
    CZVNEvent.cpp
    CZVNHostController.cpp
    CZVNMessage.cpp
    CZVNModule.cpp
    ZVNConfigAccess.cpp
    ZVNParameterRing.cpp
  PUBLIC_DEPS kg_hostframework Threads::Threads)
