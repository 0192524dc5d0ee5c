/*
 * Connects the plug-in editor to the user's preset file and the algorithm's preset list. The
 * constructor can open or create the file and warns when an existing file was refused. SavePreset
 * and DeletePreset change the algorithm's list first and then write the document. When a save
 * fails, the list change is undone so that list and file hold the same presets. The parameter get
 * and set methods are empty defaults. CollectParameterValues turns the algorithm's current
 * parameters into the float values that a preset stores.
 */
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
        // The answer of OpenOrCreate is kept for GetDocumentOpenResult. GetPresetFilePath may
        // create the preset folders before the file is opened.
        openResult_ = document_->OpenOrCreate(GetPresetFilePath(user));
        // A non-empty read problem means a file was found but refused. The message goes to no
        // owner window (nullptr) because none exists yet.
        if (!document_->GetReadProblem().empty())
            ShowMessageBox(nullptr, "kolGren Free",
                           "The preset file \"" + document_->GetPath() +
                               "\" was not read: " + document_->GetReadProblem() +
                               ". Only the factory presets are offered, and the file is left unchanged.",
                           1, -1);
    }
}

CZVNPlugInInterface::~CZVNPlugInInterface() = default;

// Neutral defaults: an overriding class supplies real parameter access.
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

bool CZVNPlugInInterface::SavePreset(CZVNDSPAlgInterface& algorithm, const std::string& name, bool overwrite)
{
    // With no document nothing could be stored, so the preset list is not touched either.
    if (!document_)
        return false;
    std::vector<float> values = CollectParameterValues(algorithm);
    // Without overwrite no lookup is made, so AddPreset is asked for a new entry whatever presets
    // already carry this name.
    PresetEntry* entry = overwrite ? algorithm.FindPresetByName(name) : nullptr;
    const bool added = entry == nullptr;
    std::vector<float> previous;
    if (added) {
        entry = algorithm.AddPreset(std::make_unique<PresetEntry>(name, values, false));
    } else {
        // The old values are kept so that a failed store can put them back.
        previous = entry->GetValues();
        entry->SetValues(std::move(values));
    }
    if (document_->StorePreset(*entry, algorithm, overwrite))
        return true;
    // What is not in the file is not in the list either: it would be gone at
    // the next start.
    if (!added)
        entry->SetValues(std::move(previous));
    else if (algorithm.FindPresetByName(name) == entry)
        algorithm.RemovePresetByName(name);
    ReportPresetFileFailure(document_->GetPath());
    return false;
}

void CZVNPlugInInterface::DeletePreset(CZVNDSPAlgInterface& algorithm, const std::string& name)
{
    if (!document_)
        return;
    // The list changes before the file is written. If ReplaceEffectPresets fails, the preset stays
    // out of the list and only the message is shown.
    algorithm.RemovePresetByName(name);
    if (!document_->ReplaceEffectPresets(algorithm))
        ReportPresetFileFailure(document_->GetPath());
}

std::vector<float> CZVNPlugInInterface::CollectParameterValues(const CZVNDSPAlgInterface& algorithm)
{
    std::vector<float> values;
    values.reserve(algorithm.GetParameters().size());
    // Values follow the iteration order of GetParameters, so their position in the vector is what
    // ties each value to its parameter.
    for (const auto& [id, parameter] : algorithm.GetParameters()) {
        double v = parameter->GetValue();
        // List values are rounded by adding 0.5 and truncating toward zero: 2.6 gives 3.1 then 3,
        // and 2.4 gives 2.9 then 2.
        if (parameter->GetCurve() == CZVNDSPParameter::kCurveList)
            v = static_cast<double>(static_cast<int64_t>(v + 0.5));
        values.push_back(static_cast<float>(v));
    }
    return values;
}

void CZVNPlugInInterface::ReportUnreadPresetFile(const std::string& path, const std::string& reason, void* owner)
{
    // The reason is added in parentheses only when it is non-empty; a file that did not parse is
    // named without one.
    ShowMessageBox(owner, "kolGren Free",
                   "Your presets could not be read from the preset file \"" + path + "\"" +
                       (reason.empty() ? std::string() : " (" + reason + ")") +
                       ". The file was left as it is; only the factory presets are listed, and no preset can be "
                       "saved to it.",
                   1, -1);
}

void CZVNPlugInInterface::ReportPresetFileFailure(const std::string& path)
{
    ShowMessageBox(nullptr, "kolGren Free",
                   "The preset could not be saved to the preset file \"" + path +
                       "\". The file may be unreadable or its folder not writable; it was left unchanged.",
                   1, -1);
}
