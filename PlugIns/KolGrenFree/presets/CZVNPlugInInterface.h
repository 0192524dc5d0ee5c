#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNDSPAlgInterface;
class CZVNPlistDocument;

/**
 * The plug-in side that the editor reaches for parameters and presets: it
 * owns the user's preset document and offers the parameter operations that
 * the effect process implements.
 *
 * Threads: [main thread] only.
 */
class CZVNPlugInInterface {
public:
    /** With `withDocument`, opens or creates the preset file of the user's
     *  (`user`) or the shared documents folder; a file there that is not
     *  read (see CZVNPlistDocument::GetReadProblem) is named to the user
     *  with the reason. */
    CZVNPlugInInterface(bool withDocument, bool user);
    virtual ~CZVNPlugInInterface();
    CZVNPlugInInterface(const CZVNPlugInInterface&) = delete;
    CZVNPlugInInterface& operator=(const CZVNPlugInInterface&) = delete;

    /** The normalised value of control `index`; 0 here. */
    virtual double GetParameter(int32_t index);
    /** Pushes every DSP parameter's value to the host controls; nothing here. */
    virtual void SyncAllParameters();
    /** Sets control `index` to a normalised value; nothing here. */
    virtual void SetParameter(int32_t index, float value);

    /** Stores the algorithm's current parameter values under `name`: a new
     *  user preset, or (with `overwrite`) the values of the preset of that
     *  name (added when absent); then writes it to the preset file at once.
     *  A failed write is shown to the user and leaves the list as it was.
     *  Answers whether the preset is saved; false without a document. */
    bool SavePreset(CZVNDSPAlgInterface& algorithm, const std::string& name, bool overwrite);
    /** Takes the preset `name` out of the list and rewrites the effect's
     *  bank from the remaining user presets in one save (a failed write is
     *  shown to the user). Nothing without a document. */
    void DeletePreset(CZVNDSPAlgInterface& algorithm, const std::string& name);

    /** The preset document, or null when there is none. */
    CZVNPlistDocument* GetPresetDocument() const noexcept { return document_.get(); }
    /** What opening the preset file answered (-1 failed, 0 loaded, 1 created;
     *  -1 without a document). */
    int32_t GetDocumentOpenResult() const noexcept { return openResult_; }

    /** The parameter values of the algorithm's current state, in identifier
     *  order (list parameters rounded to whole numbers). */
    static std::vector<float> CollectParameterValues(const CZVNDSPAlgInterface& algorithm);

    /** Tells the user, over the window `owner` (null: any), that the preset
     *  file `path` could not be read and was left as it is, and why when it
     *  was refused unread (`reason`; empty for a file that did not parse). */
    static void ReportUnreadPresetFile(const std::string& path, const std::string& reason, void* owner);
    /** Tells the user that a preset could not be written to `path`. */
    static void ReportPresetFileFailure(const std::string& path);

private:
    std::unique_ptr<CZVNPlistDocument> document_;
    int32_t openResult_ = -1;
};
