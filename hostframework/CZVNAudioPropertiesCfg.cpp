/*
 * Defines the audio properties class and its copy and equality, each built by expanding the
 * settings list once per setting.
 */
#include "CZVNAudioPropertiesCfg.h"

#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNAudioPropertiesCfg, ZVN_AUDIO_PROPERTIES_CFG_SETTINGS)

CZVNAudioPropertiesCfg::CZVNAudioPropertiesCfg(const CZVNAudioPropertiesCfg& other) : IZVNConfiguration()
{
    ZVN_AUDIO_PROPERTIES_CFG_SETTINGS(ZVN_CFG_COPY_ONE)
}

bool CZVNAudioPropertiesCfg::operator==(const CZVNAudioPropertiesCfg& other) const
{
    // `true` starts the expression that each setting's expansion continues.
    return true ZVN_AUDIO_PROPERTIES_CFG_SETTINGS(ZVN_CFG_SAME_ONE);
}
