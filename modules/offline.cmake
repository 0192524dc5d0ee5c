# Sound files on libsndfile (with rate conversion by the DSP's polyphase
# resampler) and the offline processor that runs one through the program.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KG_MODULES_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
add_library(kg_soundfile STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CZVNAudioFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNSndFileEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZVNSampleGuard.cpp
)
target_include_directories(kg_soundfile PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_soundfile PUBLIC kg_engine kg_dspblocks PkgConfig::KG_MODULES_SNDFILE)

find_package(Qt6 REQUIRED COMPONENTS Core)
add_library(kg_offline STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CZVNOfflineProcessor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNOfflineProcessor.h
  ${CMAKE_CURRENT_LIST_DIR}/ZVNLatencyTrim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZVNProgramLatency.cpp
)
set_target_properties(kg_offline PROPERTIES AUTOMOC ON)
target_include_directories(kg_offline PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_offline PUBLIC kg_soundfile kg_program kg_audio_module Qt6::Core)
