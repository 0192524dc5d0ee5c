# Interface identity, the property-list store (attributes, dictionaries),
# the configuration tree and the text and folder helpers.
find_package(Boost REQUIRED)
kg_add_library(kg_hostframework
  SOURCES
    CZVNASIOCfg.cpp
    CZVNApplicationCfg.cpp
    CZVNAttribute.cpp
    CZVNCacheListAttribute.cpp
    CZVNAudioMarkerCfg.cpp
    CZVNAudioMarkersCfg.cpp
    CZVNAudioParameterCfg.cpp
    CZVNAudioPropertiesCfg.cpp
    CZVNAudioTrackCfg.cpp
    CZVNBankInfoCfg.cpp
    CZVNChainCfg.cpp
    CZVNChainContentCfg.cpp
    CZVNChainContentsCfg.cpp
    CZVNChainsCfg.cpp
    CZVNDictionary.cpp
    CZVNEffectModuleCfg.cpp
    CZVNGeneralAppCfg.cpp
    CZVNMIDICfg.cpp
    CZVNMIDIControlRouteCfg.cpp
    CZVNMIDIControlRoutesCfg.cpp
    CZVNMIDIDeviceCfg.cpp
    CZVNMIDIDevicesCfg.cpp
    CZVNMIDINoteRouteCfg.cpp
    CZVNMIDINoteRoutesCfg.cpp
    CZVNMIDIRoutesCfg.cpp
    CZVNNetworkCfg.cpp
    CZVNOfflineProcessorCfg.cpp
    CZVNPreferencesCfg.cpp
    CZVNProgramBankCfg.cpp
    CZVNProgramCfg.cpp
    CZVNSerializableClass.cpp
    CZVNStateCfg.cpp
    CZVNTrackingToolCfg.cpp
    CZVNVSTHostCfg.cpp
    CZVNVSTFailedItemCfg.cpp
    CZVNVSTModuleListItemCfg.cpp
    IZVNUnknown.cpp
    PlistFormat.cpp
    ZVNFolderUtil.cpp
    ZVNKeyAddress.cpp
    ZVNTextUtil.cpp
  PUBLIC_DEPS tinyxml Boost::boost kg_platform)
