#pragma once
#include "CZVNAudioBus.h"

#include <cstdint>
#include <map>
#include <memory>

/** Chain id -> that chain's work bus: what a calling chain hands a routing
 *  unit (a cross point) so that it can add into the buses of the chains it
 *  is linked to. Built on the main thread; read by the audio thread. */
using ZVNRoutingMap = std::map<int32_t, std::shared_ptr<CZVNAudioBus<float>>>;
