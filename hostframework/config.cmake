# Interface identity, the property-list store (attributes, dictionaries),
# the configuration tree and the text and folder helpers.
find_package(Boost REQUIRED)
add_library(kg_hostframework STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CZVNASIOCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNApplicationCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNAttribute.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNAudioMarkerCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNAudioMarkersCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNAudioParameterCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNAudioPropertiesCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNAudioTrackCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNBankInfoCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNChainCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNChainContentCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNChainContentsCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNChainsCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNDictionary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNEffectModuleCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNGeneralAppCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNMIDICfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNMIDIControlRouteCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNMIDIControlRoutesCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNMIDIDeviceCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNMIDIDevicesCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNMIDINoteRouteCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNMIDINoteRoutesCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNMIDIRoutesCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNNetworkCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNOfflineProcessorCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNPreferencesCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNProgramBankCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNProgramCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNSerializableClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNStateCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNTrackingToolCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNVSTHostCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNVSTFailedItemCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CZVNVSTModuleListItemCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IZVNUnknown.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlistFormat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZVNFolderUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZVNKeyAddress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZVNTextUtil.cpp
)
target_include_directories(kg_hostframework PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kg_hostframework PUBLIC tinyxml Boost::boost kg_platform)
