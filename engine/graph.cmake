# The processing graph: buses, the processing-unit interfaces, chains, chain
# contents, cross points and the hand-over of graph changes to the audio thread.
kg_add_library(kg_engine
  SOURCES
    CZVNAudioBuffer.cpp
    CZVNAudioPlugInUnit.cpp
    CZVNAudioBus.cpp
    CZVNChain.cpp
    CZVNChainContent.cpp
    CZVNChainContents.cpp
    CZVNChains.cpp
    CZVNDSPCrossPoint.cpp
    CZVNGroupChain.cpp
    CZVNInputChain.cpp
    CZVNOutputChain.cpp
    CZVNRenderEpoch.cpp
    ZVNStoredPlugInValues.cpp
  PUBLIC_DEPS kg_hostmessaging kg_dspframe)
