/*
 * Each FakeVst2Effect embeds the AEffect it hands the host and points effect.object back at
 * itself. The static callbacks Dispatcher, SetParameter, GetParameter and ProcessReplacing recover
 * the instance through Of. Reset fills in the magic number, counts, flags and function pointers
 * and clears the recorded state; until it runs, a slot's AEffect stays zeroed. FakeEntry<N> stores
 * the host callback, asks it for the sample rate and returns slot N of three static slots.
 */
#pragma once
// A VST 2 effect that lives in the test program: it records every call the
// host makes (as text), answers what a test sets, and can ask the host
// callback from inside its entry point. Several slots exist so that tests
// can run more than one wrapper at a time; entry points are FakeEntry<N>.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vst/Vst2Abi.h"

namespace kgtest {

struct FakeVst2Effect {
    vst2::AEffect effect{};
    vst2::audioMasterCallback host = nullptr;
    /** Calls as text ("open", "setProgram 1", "setParameter 0 0.25", ...);
     *  not kept when `record` is false (threaded tests). */
    std::vector<std::string> calls;
    bool record = true;
    // Eight atomic parameter slots that another thread may set while blocks run; indices outside
    // 0..7 are stored nowhere and read as 0.
    std::array<std::atomic<float>, 8> parameters{};
    // Handed out on effGetChunk; receivedChunk holds the bytes of the last effSetChunk.
    std::vector<char> chunk{'c', 'h', 'u', 'n', 'k'};
    std::vector<char> receivedChunk;
    int32_t program = 0;
    // Handed out by pointer on effEditGetRect, so changes made here reach a host that kept that
    // pointer.
    vst2::ERect rect{0, 0, 120, 300};
    intptr_t editOpenAnswer = 1;
    intptr_t sampleRateAsked = -1; // audioMasterGetSampleRate from inside the entry point
    std::atomic<int> idles{0};
    std::atomic<int> blocks{0};
    /** Input and output pointers of the last block. */
    std::vector<float*> lastInputs;
    std::vector<float*> lastOutputs;
    int32_t lastFrames = 0;
    float gain = 1.0f;
    // Copied out on effGetParameterProperties, which returns propertiesAnswer.
    vst2::VstParameterProperties properties{};
    intptr_t propertiesAnswer = 1;

    // Leaves chunk, rect, host, lastInputs, lastOutputs and lastFrames as earlier tests set them;
    // numPrograms is always 3.
    void Reset(int32_t inputs, int32_t outputs, int32_t params)
    {
        effect = {};
        effect.magic = vst2::kEffectMagic;
        effect.numInputs = inputs;
        effect.numOutputs = outputs;
        effect.numParams = params;
        effect.numPrograms = 3;
        effect.flags = vst2::effFlagsCanReplacing | vst2::effFlagsProgramChunks | vst2::effFlagsHasEditor;
        effect.uniqueID = 0x4B674674;
        effect.dispatcher = &Dispatcher;
        effect.setParameter = &SetParameter;
        effect.getParameter = &GetParameter;
        effect.processReplacing = &ProcessReplacing;
        effect.object = this;
        calls.clear();
        record = true;
        for (auto& p : parameters)
            p.store(0.0f);
        receivedChunk.clear();
        program = 0;
        editOpenAnswer = 1;
        sampleRateAsked = -1;
        idles = 0;
        blocks = 0;
        gain = 1.0f;
        properties = {};
        propertiesAnswer = 1;
    }

    // Valid only for an AEffect whose object field a Reset pointed at a FakeVst2Effect.
    static FakeVst2Effect& Of(vst2::AEffect* e) { return *static_cast<FakeVst2Effect*>(e->object); }

    void Record(const std::string& text)
    {
        if (record)
            calls.push_back(text);
    }

    // Records the calls that change state and returns fixed answers. Queries such as
    // effGetProgram, effGetParamName, effEditIdle and the name and version opcodes leave no
    // record, and unknown opcodes return 0.
    static intptr_t Dispatcher(vst2::AEffect* e, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
    {
        FakeVst2Effect& f = Of(e);
        using namespace vst2;
        switch (opcode) {
        case effOpen:
            f.Record("open");
            return 0;
        case effClose:
            f.Record("close");
            return 0;
        case effSetProgram:
            f.program = int32_t(value);
            f.Record("setProgram " + std::to_string(value));
            return 0;
        case effGetProgram:
            return f.program;
        case effGetParamName:
            // Writes at most 8 bytes, including the terminator, e.g. "P3" for index 3.
            std::snprintf(static_cast<char*>(ptr), 8, "P%d", index);
            return 0;
        case effSetSampleRate:
            // The rate is recorded truncated to an int: 44100.5 gives "sampleRate 44100".
            f.Record("sampleRate " + std::to_string(int(opt)));
            return 0;
        case effSetBlockSize:
            f.Record("blockSize " + std::to_string(value));
            return 0;
        case effMainsChanged:
            f.Record("mains " + std::to_string(value));
            return 0;
        case effEditGetRect:
            *static_cast<ERect**>(ptr) = &f.rect;
            f.Record("editGetRect");
            return 1;
        case effEditOpen:
            f.Record("editOpen");
            return f.editOpenAnswer;
        case effEditClose:
            f.Record("editClose");
            return 0;
        case effEditIdle:
            ++f.idles;
            return 0;
        case effGetChunk:
            *static_cast<void**>(ptr) = f.chunk.data();
            f.Record("getChunk " + std::to_string(index));
            return intptr_t(f.chunk.size());
        case effSetChunk:
            // value is the number of bytes at ptr.
            f.receivedChunk.assign(static_cast<char*>(ptr), static_cast<char*>(ptr) + value);
            f.Record("setChunk " + std::to_string(index) + " " + std::to_string(value));
            return 0;
        case effGetEffectName:
            std::strcpy(static_cast<char*>(ptr), "Fake Effect");
            return 1;
        case effGetVendorString:
            std::strcpy(static_cast<char*>(ptr), "Fake Vendor");
            return 1;
        case effGetVendorVersion:
            return 1234;
        case effGetVstVersion:
            return 2400;
        case effGetParameterProperties:
            std::memcpy(ptr, &f.properties, sizeof(f.properties));
            return f.propertiesAnswer;
        case effSetEditKnobMode:
            f.Record("knobMode " + std::to_string(value));
            return 0;
        default:
            return 0;
        }
    }

    static void SetParameter(vst2::AEffect* e, int32_t index, float value)
    {
        FakeVst2Effect& f = Of(e);
        // Out-of-range indices are not stored but are still recorded when recording is on.
        if (index >= 0 && index < int32_t(f.parameters.size()))
            f.parameters[size_t(index)].store(value);
        // Formatting is skipped entirely when not recording.
        if (!f.record)
            return;
        char text[64];
        std::snprintf(text, sizeof(text), "setParameter %d %g", index, double(value));
        f.Record(text);
    }

    static float GetParameter(vst2::AEffect* e, int32_t index)
    {
        FakeVst2Effect& f = Of(e);
        return index >= 0 && index < int32_t(f.parameters.size()) ? f.parameters[size_t(index)].load() : 0.0f;
    }

    static void ProcessReplacing(vst2::AEffect* e, float** inputs, float** outputs, int32_t frames)
    {
        FakeVst2Effect& f = Of(e);
        // The gain is 1 plus parameter 0, so 0.25 scales by 1.25; the gain field plays no part
        // here.
        const float gain = 1.0f + f.parameters[0].load();
        for (int32_t c = 0; c < e->numOutputs; ++c)
            for (int32_t i = 0; i < frames; ++i)
                outputs[c][i] = (c < e->numInputs ? inputs[c][i] : 0.0f) * gain;
        // Pointers and frame count are kept only while recording.
        if (f.record) {
            f.lastInputs.assign(inputs, inputs + e->numInputs);
            f.lastOutputs.assign(outputs, outputs + e->numOutputs);
            f.lastFrames = frames;
        }
        ++f.blocks;
    }
};

// A function-local static: the three slots live for the whole test program and are shared by every
// test.
inline std::array<FakeVst2Effect, 3>& FakeEffects()
{
    static std::array<FakeVst2Effect, 3> effects;
    return effects;
}

/** The entry point of fake slot N: asks the host for its rate, then answers. */
template <int N>
vst2::AEffect* FakeEntry(vst2::audioMasterCallback host)
{
    FakeVst2Effect& f = FakeEffects()[N];
    f.host = host;
    // Calls the host with a null effect from inside the entry point, before any AEffect exists for
    // the host, and keeps its answer.
    f.sampleRateAsked = host(nullptr, vst2::audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
    f.Record("entry");
    return &f.effect;
}

} // namespace kgtest
