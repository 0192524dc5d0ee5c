# Sound files on libsndfile (with rate conversion by the DSP's polyphase
# resampler) and the offline processor that runs one through the program.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KG_MODULES_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
kg_add_library(kg_soundfile
  SOURCES
    CZVNAudioFile.cpp
    CZVNSndFileEngine.cpp
    ZVNSampleGuard.cpp
  PUBLIC_DEPS kg_engine kg_dspblocks PkgConfig::KG_MODULES_SNDFILE)

find_package(Qt6 REQUIRED COMPONENTS Core)
kg_add_library(kg_offline AUTOMOC
  SOURCES
    CZVNOfflineProcessor.cpp
    CZVNOfflineProcessor.h
    ZVNLatencyTrim.cpp
    ZVNProgramLatency.cpp
  PUBLIC_DEPS kg_soundfile kg_program kg_audio_module Qt6::Core)
