# A network client's configuration-message text, read and applied to the
# configuration tree.
if(KG_BUILD_TONEHOST)
  kg_add_fuzzer(NAME networkmessage_fuzzer SOURCES NetworkMessageFuzz.cpp LIBS kg_hostmessaging
    COVER kg_hostmessaging kg_hostframework)
endif()
