#pragma once
#include "CZVNParRelations.h"

/** The noise gate's layer of the state-reporting base; it adds nothing of
 *  its own but gives the gate its place in the algorithm family. */
class CZVNNNoiseGateParRelations : public CZVNParRelations {
public:
    CZVNNNoiseGateParRelations(double sampleRate, uint32_t blockLength);
    ~CZVNNNoiseGateParRelations() override;
};
