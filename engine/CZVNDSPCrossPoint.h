#pragma once
#include "CZVNDSPParameter.h"
#include "CZVNAudioPlugInUnit.h"
#include "ZVNSnapshot.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNEffectModuleCfg;

/** A gain matrix presented to the graph as an audio plug-in, named
 *  "Crosspoint %d x %d" (inputs x outputs). It passes its bus through
 *  unchanged and, run by an input or group chain through
 *  ProcessWithChannelMap, adds its input channels weighted by the matrix
 *  into the work bus of the chain named by parameter 0 "Target Chain Id":
 *  target[o] += sum over i of input[i] x coefficient(i, o).
 *
 *  Parameters: 0 "Target Chain Id" (whole numbers, -1 .. 256, default -1),
 *  then "Coeff: <i><o>" for every input i and output o (linear 0 .. 1); a
 *  coefficient is the parameter's normalised value, so it stays in 0 .. 1.
 *  Default matrices: 2 x 2 identity, 2 x 1 and 1 x 2 1/sqrt(2), 8/16/24 x 1
 *  all ones, other square sizes identity, otherwise 1 / the larger count.
 *  Sizes from 0 to 256 inputs and outputs are accepted.
 *
 *  Threads: Open, the parameter operations and the module operations on the
 *  engine's main thread; Process and ProcessWithChannelMap on the rendering
 *  thread. The parameters and coefficients live in one matrix object whose
 *  values are atomics; Open publishes a new matrix and the old one is
 *  released on the main thread once no block reads it. */
class CZVNDSPCrossPoint : public CZVNAudioPlugInUnit {
public:
    /** The largest number of inputs or outputs a cross point accepts. */
    static constexpr int32_t kMaxChannels = 256;

    /** Registers on "Engine Connection" under `name` (the effect's key address). */
    CZVNDSPCrossPoint(std::shared_ptr<CZVNHostController> controller, std::string name);
    ~CZVNDSPCrossPoint() override;

    /** Reads inputs and outputs from a name of the form "Crosspoint %d x %d"
     *  (the whole name, numbers within 32 bits); false otherwise. Any thread. */
    static bool ParseName(const std::string& name, int32_t& inputs, int32_t& outputs);

    int32_t queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out) override;
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    using CZVNAudioPlugInUnit::SetParameter;
    int32_t OnModuleStoreParameters() override;

    int32_t Stop() override;
    int32_t SetAudioProperties(CZVNAudioPropertiesCfg properties) override;
    int32_t SetChannelSetup(std::vector<int32_t> inputChannels, std::vector<int32_t> outputChannels) override;
    std::string GetVendorName() override { return "Zelvorn"; }
    std::string GetEffectName() override { return effectName_; }
    std::string GetVSTVersion() override { return "VST 2.4"; }
    std::string GetCategory() override { return "Fx"; }
    std::string GetVendorVersion() override { return "1.0.0"; }
    int32_t GetProgramCount() override { return 0; }
    void ListModuleItems(std::shared_ptr<CZVNVSTModuleListItemCfg> item, ZVNObjectVector& list) override;
    int32_t IsPlugInUnit() override { return 0; }
    int32_t GetUniqueId() override { return 0; }
    /** Sets parameter `index` (0 .. count - 1; other indices, negative ones
     *  included, are ignored) and its coefficient. Answers 0. */
    int32_t SetParameter(int32_t index, double value) override;
    /** The parameter's value; `value` untouched for an unknown index. Answers 0. */
    int32_t GetParameter(int32_t index, double& value) override;
    int32_t GetParameters(std::vector<double>& values) override;
    int32_t GetParameterCount() override;
    void SetParameters(const std::vector<double>& values) override;
    std::string GetParameterName(int32_t index) override;
    int32_t GetParameterInfo(int32_t index, CZVNAudioParameterCfg& info) override;
    int32_t SaveState() override { return OnModuleStoreParameters(); }
    int32_t RestoreState() override { return StartModule(); }
    int32_t StoreCurrentProgram() override { return 0; }
    int32_t RestoreCurrentProgram() override { return 0; }
    void SetProgram(int32_t) override { }
    int32_t GetProgram(int32_t& index) override;
    void SetKnobMode(int32_t) override { }
    int32_t Suspend() override { return 0; }
    int32_t Resume() override { return 0; }
    int32_t EditIdle() override { return 0; }
    int32_t Terminate() override { return 0; }
    void ProcessWithChannelMap(CZVNAudioBus<float>& input, CZVNAudioBus<float>& output,
                               const ZVNRoutingMap& routing) noexcept override;
    void Process(CZVNAudioBus<float>& input, CZVNAudioBus<float>& output) noexcept override;

    /** The default matrix value for input i, output o of an inputs x outputs matrix. */
    static double DefaultCoefficient(int32_t inputs, int32_t outputs, int32_t i, int32_t o);

protected:
    /** Restores the parameter values stored in the configuration. */
    int32_t StartModule() override;
    int32_t StartUnit() override;
    /** Builds the parameters and the matrix from the name; 1 (and nothing
     *  changed) when the name does not carry two numbers in 0 .. 256. */
    int32_t OpenUnit(const std::string& effectName) override;

private:
    struct Matrix {
        int32_t inputs = 0;
        int32_t outputs = 0;
        std::vector<std::unique_ptr<CZVNDSPParameter>> parameters;
        std::unique_ptr<std::atomic<float>[]> coefficients;
    };

    void SyncCoefficient(const Matrix& matrix, int32_t index);

    ZVNSnapshot<Matrix> matrix_;
    std::atomic<bool> enabled_{false};
    int32_t inputs_ = -1;
    int32_t outputs_ = -1;
    std::string effectName_;
    const std::vector<float> gains_;
};
