#include "CZVNPlugInInterface.h"

#include "CZVNDSPAlgInterface.h"
#include "CZVNPlistDocument.h"
#include "PresetEntry.h"
#include "PresetFileLocation.h"
#include "SystemUtil.h"

CZVNPlugInInterface::CZVNPlugInInterface(bool withDocument, bool user)
{
    if (withDocument) {
        document_ = std::make_unique<CZVNPlistDocument>();
        openResult_ = document_->OpenOrCreate(GetPresetFilePath(user));
    }
}

CZVNPlugInInterface::~CZVNPlugInInterface() = default;

double CZVNPlugInInterface::GetParameter(int32_t)
{
    return 0.0;
}

void CZVNPlugInInterface::SyncAllParameters()
{
}

void CZVNPlugInInterface::SetParameter(int32_t, float)
{
}

void CZVNPlugInInterface::SavePreset(CZVNDSPAlgInterface& algorithm, const std::string& name, bool overwrite)
{
    if (!document_)
        return;
    std::vector<float> values = CollectParameterValues(algorithm);
    PresetEntry* entry = overwrite ? algorithm.FindPresetByName(name) : nullptr;
    if (entry == nullptr)
        entry = algorithm.AddPreset(std::make_unique<PresetEntry>(name, values, false));
    else
        entry->SetValues(std::move(values));
    if (!document_->StorePreset(*entry, algorithm, overwrite))
        ReportPresetFileFailure(document_->GetPath());
}

void CZVNPlugInInterface::DeletePreset(CZVNDSPAlgInterface& algorithm, const std::string& name)
{
    if (!document_)
        return;
    algorithm.RemovePresetByName(name);
    if (!document_->ReplaceEffectPresets(algorithm))
        ReportPresetFileFailure(document_->GetPath());
}

std::vector<float> CZVNPlugInInterface::CollectParameterValues(const CZVNDSPAlgInterface& algorithm)
{
    std::vector<float> values;
    values.reserve(algorithm.GetParameters().size());
    for (const auto& [id, parameter] : algorithm.GetParameters()) {
        double v = parameter->GetValue();
        if (parameter->GetCurve() == CZVNDSPParameter::kCurveList)
            v = static_cast<double>(static_cast<int64_t>(v + 0.5));
        values.push_back(static_cast<float>(v));
    }
    return values;
}

void CZVNPlugInInterface::ReportPresetFileFailure(const std::string& path)
{
    ShowMessageBox(nullptr, "kolGren Free",
                   "The preset could not be saved to the preset file \"" + path +
                       "\". The file may be unreadable or its folder not writable; it was left unchanged.",
                   1, -1);
}
