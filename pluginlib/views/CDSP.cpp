#include "CDSP.h"

#include <stdexcept>

#include "hostlibs/Dsi.h"

CDSP::CDSP() = default;
CDSP::~CDSP() = default;

void CDSP::SetDSPIndex(int32_t index) { dspIndex = index; }
void CDSP::ShutDown() { shutDown = true; }
void CDSP::LoadShell(void*, int16_t) {}
int32_t CDSP::QueryValue() { return 0; }
int32_t CDSP::Request23(int32_t) { return 0; }
int32_t CDSP::Request24() { return 0; }
int32_t CDSP::ConnectInput(int32_t, int32_t, int16_t, int16_t) { return 0; }
int32_t CDSP::ConnectOutput(int32_t, int32_t, int16_t, int16_t) { return 0; }
int32_t CDSP::DisconnectInput(int32_t, int32_t, int16_t) { return 0; }
int32_t CDSP::DisconnectOutput(int32_t, int32_t, int16_t) { return 0; }
int32_t CDSP::FirstId() { return dspIndex; }
int32_t CDSP::SecondId() { return 0; }
void CDSP::Release() { delete this; }

void CDSP::AddUser(CDSP* engine) { ++engine->users; }
void CDSP::RemoveUser(CDSP* engine) { --engine->users; }
int16_t CDSP::GetUserCount(CDSP* engine) { return engine->users; }

CDSP* GetNewCProcessDSP(int32_t dspIndex)
{
    for (DsiDspRecord* dsp = GetDSPList(0); dsp != nullptr; dsp = dsp->next) {
        if (dsp->index != dspIndex)
            continue;
        switch (dsp->cardType) {
        case 10: case 18: case 20: case 21: case 25: case 26: case 28: case 29: case 31:
            return new CDSP();
        default:
            break;
        }
        break;
    }
    throw std::runtime_error("unrecognized card type in GetNewCProcessDSP()");
}
