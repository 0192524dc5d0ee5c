/*
 * Defines the noise gate layer's constructor, which forwards rate and block length, and its
 * default destructor.
 */
#include "CZVNNNoiseGateParRelations.h"

CZVNNNoiseGateParRelations::CZVNNNoiseGateParRelations(double sampleRate, uint32_t blockLength)
    : CZVNParRelations(sampleRate, blockLength)
{
}

CZVNNNoiseGateParRelations::~CZVNNNoiseGateParRelations() = default;
