#pragma once
// Both impulse-response sets, for code that creates the pair.
#include "MicIRSet.h"
#include "SpeakerIRSet.h"
