/*
 * A processing unit that mixes its input channels into another chain's bus through an inputs ×
 * outputs coefficient matrix whose size is read from the effect name. OpenUnit parses the name and
 * builds a parameter list: a target chain id followed by one coefficient per input/output pair. It
 * also builds an atomic copy of every coefficient and publishes both as one Matrix snapshot. The
 * parameter methods work on the current matrix on the main thread and copy each changed
 * coefficient into its atomic. On the rendering thread, ProcessWithChannelMap adds the weighted
 * inputs into the routing map's bus for the target id, and both process methods copy input to
 * output with the unit's gains.
 */
#include "CZVNDSPCrossPoint.h"

#include "CZVNAudioParameterCfg.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNEffectModuleCfg.h"
#include "CZVNHostController.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeyAddress.h"
#include "ZVNStoredPlugInValues.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// About 0.7071, the default coefficient for a 2-to-1 or 1-to-2 cross point.
const double kHalfRoot2 = 1.0 / std::sqrt(2.0);

} // namespace

CZVNDSPCrossPoint::CZVNDSPCrossPoint(std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNAudioPlugInUnit(std::move(controller), std::move(name))
{
    RegisterWithController(zvnevent::kEngineConnection, {zvnevent::kFxModuleEvent});
}

CZVNDSPCrossPoint::~CZVNDSPCrossPoint()
{
    UnregisterFromController();
}

bool CZVNDSPCrossPoint::ParseName(const std::string& name, int32_t& inputs, int32_t& outputs)
{
    std::vector<int32_t> numbers;
    // On a match, the first number found is the input count and the second is the output count.
    if (!MatchNumberedText(name, {"Crosspoint ", " x ", ""}, numbers))
        return false;
    inputs = numbers[0];
    outputs = numbers[1];
    return true;
}

int32_t CZVNDSPCrossPoint::queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out)
{
    // Only these two interfaces are answered here; every other id goes to the base module.
    if (iid == IID_IZVNAudioPlugIn || iid == IID_IZVNProcessingUnit)
        return AnswerQuery(iid, iid, out);
    return CZVNModule::queryInterface(iid, out);
}

int32_t CZVNDSPCrossPoint::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    effectConfiguration_ = std::dynamic_pointer_cast<CZVNEffectModuleCfg>(configuration);
    return CZVNModule::Configure(std::move(configuration));
}

void CZVNDSPCrossPoint::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    effectConfiguration_ = std::dynamic_pointer_cast<CZVNEffectModuleCfg>(configuration);
    CZVNModule::SetConfiguration(std::move(configuration));
}

int32_t CZVNDSPCrossPoint::OnModuleStoreParameters()
{
    return ZVNStoreParameters(*this, effectConfiguration_.get());
}

int32_t CZVNDSPCrossPoint::StartModule()
{
    return ZVNRestoreParameters(*this, effectConfiguration_.get(), 0.0);
}

int32_t CZVNDSPCrossPoint::StartUnit()
{
    // enabled_ gates the mix in ProcessWithChannelMap. OpenUnit and StartUnit set it, and Stop
    // clears it.
    enabled_.store(true, std::memory_order_release);
    return 0;
}

int32_t CZVNDSPCrossPoint::Stop()
{
    enabled_.store(false, std::memory_order_release);
    return 0;
}

// Properties and channel setup are accepted and ignored, because the matrix size comes only from
// the effect name.
int32_t CZVNDSPCrossPoint::SetAudioProperties(CZVNAudioPropertiesCfg)
{
    return 0;
}

int32_t CZVNDSPCrossPoint::SetChannelSetup(std::vector<int32_t>, std::vector<int32_t>)
{
    return 0;
}

void CZVNDSPCrossPoint::ListModuleItems(std::shared_ptr<CZVNVSTModuleListItemCfg>, ZVNObjectVector&)
{
}

// Worked defaults: 2x2 is the identity. 2→1 and 1→2 give 0.7071 everywhere. 8, 16 or 24 inputs to
// 1 output give 1.0 everywhere. Any other square size is the identity, so 1x1 gives 1.0. Otherwise
// the value is 1 over the larger count: 4 inputs to 2 outputs give 0.25 everywhere, and 3 inputs
// to 6 outputs give 1/6.
double CZVNDSPCrossPoint::DefaultCoefficient(int32_t inputs, int32_t outputs, int32_t i, int32_t o)
{
    if (inputs == 2 && outputs == 2)
        return i == o ? 1.0 : 0.0;
    if ((inputs == 2 && outputs == 1) || (inputs == 1 && outputs == 2))
        return kHalfRoot2;
    if (outputs == 1 && (inputs == 8 || inputs == 16 || inputs == 24))
        return 1.0;
    if (inputs == outputs)
        return i == o ? 1.0 : 0.0;
    return inputs < outputs ? 1.0 / outputs : 1.0 / inputs;
}

int32_t CZVNDSPCrossPoint::OpenUnit(const std::string& effectName)
{
    int32_t inputs = -1;
    int32_t outputs = -1;
    if (!ParseName(effectName, inputs, outputs))
        return 1;
    if (inputs < 0 || outputs < 0 || inputs > kMaxChannels || outputs > kMaxChannels) {
        // A program file can carry any numbers; a matrix of that size is refused.
        PostErrorToGui(effectName + ": a cross point has 0 to " + std::to_string(kMaxChannels) +
                       " inputs and outputs!");
        return 1;
    }
    // The name and sizes are stored only after the checks pass, so a refused name leaves the unit
    // as it was.
    effectName_ = effectName;
    inputs_ = inputs;
    outputs_ = outputs;

    // A new Matrix is built instead of changing the published one, so a block sees either the old
    // matrix or the new one, whole.
    auto matrix = std::make_shared<Matrix>();
    matrix->inputs = inputs;
    matrix->outputs = outputs;
    matrix->parameters.reserve(size_t(1 + inputs * outputs));
    // Parameter 0 is the target chain id, so coefficient parameter k belongs to coefficients[k -
    // 1].
    matrix->parameters.push_back(
        std::make_unique<CZVNDSPParameter>(nullptr, "Target Chain Id", "", -1.0, 256.0, 1.0, -1.0, 1));
    char name[32];
    for (int32_t i = 0; i < inputs; ++i)
        for (int32_t o = 0; o < outputs; ++o) {
            // For input 1 and output 2 the name is "Coeff: 12".
            std::snprintf(name, sizeof name, "Coeff: %d%d", i, o);
            matrix->parameters.push_back(std::make_unique<CZVNDSPParameter>(
                nullptr, name, "-", 0.0, 1.0, double(0.0001f), DefaultCoefficient(inputs, outputs, i, o), 0));
        }
    // The coefficients are laid out by input row, at i * outputs + o, in the same order as the
    // nested loop above. In a 2x3 matrix, input 1 / output 2 is parameter 6 and coefficient 5.
    matrix->coefficients = std::make_unique<std::atomic<float>[]>(size_t(inputs * outputs));
    for (int32_t k = 1; k < int32_t(matrix->parameters.size()); ++k)
        matrix->coefficients[size_t(k - 1)].store(float(matrix->parameters[size_t(k)]->GetNormalized()));
    matrix_.Publish(std::move(matrix));

    // Called after Publish, so any parameter set during the restore reaches the new matrix through
    // matrix_.Current().
    StartModule();
    enabled_.store(true, std::memory_order_release);
    return 0;
}

void CZVNDSPCrossPoint::SyncCoefficient(const Matrix& matrix, int32_t index)
{
    // Index 0, the target id, has no coefficient, and out-of-range indices have none either.
    if (index < 1 || index >= int32_t(matrix.parameters.size()))
        return;
    // Each coefficient is a separate float, so a relaxed store is enough for the block to pick it
    // up.
    matrix.coefficients[size_t(index - 1)].store(float(matrix.parameters[size_t(index)]->GetNormalized()),
                                                 std::memory_order_relaxed);
}

int32_t CZVNDSPCrossPoint::SetParameter(int32_t index, double value)
{
    const auto& matrix = matrix_.Current();
    // An index out of range is ignored, but the call still answers 0.
    if (!matrix || index < 0 || index >= int32_t(matrix->parameters.size()))
        return 0;
    matrix->parameters[size_t(index)]->SetValue(value);
    SyncCoefficient(*matrix, index);
    return 0;
}

int32_t CZVNDSPCrossPoint::GetParameter(int32_t index, double& value)
{
    const auto& matrix = matrix_.Current();
    // On a bad index, or with no matrix, `value` is left unchanged.
    if (matrix && index >= 0 && index < int32_t(matrix->parameters.size()))
        value = matrix->parameters[size_t(index)]->GetValue();
    return 0;
}

int32_t CZVNDSPCrossPoint::GetParameters(std::vector<double>& values)
{
    values.clear();
    if (const auto& matrix = matrix_.Current())
        for (const auto& parameter : matrix->parameters)
            values.push_back(parameter->GetValue());
    return 0;
}

int32_t CZVNDSPCrossPoint::GetParameterCount()
{
    const auto& matrix = matrix_.Current();
    return matrix ? int32_t(matrix->parameters.size()) : 0;
}

void CZVNDSPCrossPoint::SetParameters(const std::vector<double>& values)
{
    const auto& matrix = matrix_.Current();
    if (!matrix)
        return;
    // Values past the parameter count are ignored; with fewer values, the remaining parameters
    // keep their values.
    const size_t n = std::min(values.size(), matrix->parameters.size());
    for (size_t i = 0; i < n; ++i) {
        matrix->parameters[i]->SetValue(values[i]);
        SyncCoefficient(*matrix, int32_t(i));
    }
}

std::string CZVNDSPCrossPoint::GetParameterName(int32_t index)
{
    const auto& matrix = matrix_.Current();
    if (!matrix || index < 0 || index >= int32_t(matrix->parameters.size()))
        return "n/a";
    return matrix->parameters[size_t(index)]->GetName();
}

int32_t CZVNDSPCrossPoint::GetParameterInfo(int32_t index, CZVNAudioParameterCfg& info)
{
    const auto& matrix = matrix_.Current();
    if (!matrix || index < 0 || index >= int32_t(matrix->parameters.size()))
        return 1;
    const CZVNDSPParameter& parameter = *matrix->parameters[size_t(index)];
    info.SetMinValue(parameter.GetMinimum());
    info.SetMaxValue(parameter.GetMaximum());
    info.SetStep(parameter.GetStep());
    info.GetUnits().clear();
    // The units hold the parameter's first label, or an empty string when it has none.
    info.GetUnits().push_back(parameter.GetLabels().empty() ? std::string() : parameter.GetLabels().front());
    info.SetName(parameter.GetName());
    info.SetShortName(parameter.GetName());
    info.SetValue(parameter.GetNormalized());
    info.SetDefaultValue(parameter.GetDefaultNormalized());
    return 0;
}

int32_t CZVNDSPCrossPoint::GetProgram(int32_t& index)
{
    // There is always a single program, number 0.
    index = 0;
    return 0;
}

void CZVNDSPCrossPoint::ProcessWithChannelMap(CZVNAudioBus<float>& input, CZVNAudioBus<float>& output,
                                              const ZVNRoutingMap& routing) noexcept
{
    // While disabled the method does nothing, not even the copy to `output`.
    if (!enabled_.load(std::memory_order_acquire))
        return;
    const Matrix* matrix = matrix_.Read();
    if (matrix && !matrix->parameters.empty()) {
        const double id = matrix->parameters[0]->GetValue();
        // Out-of-range values name no chain (the truncation would be undefined).
        if (id > double(std::numeric_limits<int32_t>::min()) - 1.0 &&
            id < double(std::numeric_limits<int32_t>::max()) + 1.0) {
            // Truncation goes toward zero, so a target value of 3.7 selects chain 3.
            const auto found = routing.find(int32_t(id));
            if (found != routing.end() && found->second) {
                CZVNAudioBus<float>& target = *found->second;
                // Every buffer of the target bus is marked written once the target is found, even
                // if nothing is mixed into it.
                for (const auto& buffer : target.GetBuffers())
                    if (buffer)
                        buffer->SetWritten(true);
                // Channel counts are clamped to both the matrix and the buses: a 2x2 matrix with a
                // 1-channel input gives nIn = 1.
                const int32_t nIn = std::min(matrix->inputs, input.GetChannelCount());
                const int32_t nOut = std::min(matrix->outputs, target.GetChannelCount());
                // n becomes the smallest capacity among the input and target buffers that have
                // samples. With capacities 512 and 256, 256 frames are mixed.
                int32_t n = std::numeric_limits<int32_t>::max();
                bool any = false;
                for (int32_t i = 0; i < nIn; ++i)
                    if (const auto* b = input.GetBuffer(uint32_t(i)); b && b->GetSamples()) {
                        n = std::min(n, b->GetCapacity());
                        any = true;
                    }
                for (int32_t o = 0; o < nOut; ++o)
                    if (const auto* b = target.GetBuffer(uint32_t(o)); b && b->GetSamples())
                        n = std::min(n, b->GetCapacity());
                // Mixing needs at least one input buffer with samples and at least one output
                // channel.
                if (any && nOut > 0) {
                    const std::atomic<float>* c = matrix->coefficients.get();
                    for (int32_t o = 0; o < nOut; ++o) {
                        auto* to = target.GetBuffer(uint32_t(o));
                        if (!to || !to->GetSamples())
                            continue;
                        float* t = to->GetSamples();
                        for (int32_t i = 0; i < nIn; ++i) {
                            const auto* from = input.GetBuffer(uint32_t(i));
                            if (!from || !from->GetSamples())
                                continue;
                            // The row stride is matrix->outputs, not nOut, so clamping the
                            // target's channels never shifts the rows. With 3 outputs and nOut =
                            // 2, input 1 / output 0 reads coefficient 3.
                            const double k =
                                c[size_t(i) * size_t(matrix->outputs) + size_t(o)].load(std::memory_order_relaxed);
                            if (k == 0.0)
                                continue;
                            const float* s = from->GetSamples();
                            for (int32_t f = 0; f < n; ++f)
                                t[f] = float(double(t[f]) + double(s[f]) * k);
                        }
                    }
                }
            }
        }
    }
    // After the mix, the work bus passes through to `output` with the unit's gains.
    output.CopyWithGains(input, gains_);
}

void CZVNDSPCrossPoint::Process(CZVNAudioBus<float>& input, CZVNAudioBus<float>& output) noexcept
{
    // The plain path only copies with gains: there is no mix and no enabled_ check.
    output.CopyWithGains(input, gains_);
}
