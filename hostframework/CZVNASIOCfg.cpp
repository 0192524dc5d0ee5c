/*
 * Defines the ASIO host configuration class by expanding ZVN_CFG_DEFINE over its settings list.
 */
#include "CZVNASIOCfg.h"

#include "CZVNAudioPropertiesCfg.h"
#include "ZVNConfigCopy.h"

ZVN_CFG_DEFINE(CZVNASIOCfg, ZVN_ASIO_CFG_SETTINGS)
