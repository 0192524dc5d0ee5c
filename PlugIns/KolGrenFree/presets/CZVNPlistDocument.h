#pragma once
#include <cstdint>
#include <memory>
#include <string>

class CZVNDSPAlgInterface;
class PresetEntry;
class TiXmlDocument;
class TiXmlElement;

/**
 * The user's preset file: an XML property list whose root dictionary holds
 * one bank per effect under the key "Effect <tag>". Each bank holds
 * "Number of presets" and the presets "Preset 001", "Preset 002", ... as
 * dictionaries with "Preset Name" and "Parameters" (an array of reals in
 * parameter id order).
 *
 * Keys are looked up by their text, so a file whose keys stand in another
 * order reads the same. A file that exists but cannot be read or parsed is
 * never written over: the document then stays without a root dictionary and
 * every store or removal answers false without touching the file. Every
 * write saves the whole document at once, through a temporary file that
 * replaces the old one only when it was written completely.
 *
 * Threads: [main thread] only.
 */
class CZVNPlistDocument {
public:
    /** Result of `OpenOrCreate`. */
    enum OpenResult : int32_t { kOpenFailed = -1, kLoaded = 0, kCreated = 1 };
    /** The largest preset file read: 64 MiB. A preset takes a few kilobytes
     *  (a name and one real per parameter), so the bound holds tens of
     *  thousands of them and still keeps an endless or huge file (a link to
     *  a device, a sparse file) from taking all memory. */
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(64) << 20;

    CZVNPlistDocument();
    ~CZVNPlistDocument();
    CZVNPlistDocument(const CZVNPlistDocument&) = delete;
    CZVNPlistDocument& operator=(const CZVNPlistDocument&) = delete;

    /** Loads the file at `path` (UTF-8), or creates it with the empty
     *  skeleton when it does not exist. An empty file loads as the skeleton
     *  (it holds no presets; the first save writes it). 0 loaded, 1 created,
     *  -1 failed (an existing file that cannot be opened or parsed is left
     *  unchanged). Only a regular file (links followed) of at most
     *  kMaxFileBytes is read; anything else is refused unopened (see
     *  GetReadProblem). */
    int32_t OpenOrCreate(const std::string& path);
    /** Why the last `OpenOrCreate` did not read a file that is there
     *  ("it is a folder", "it is larger than 64 MiB (...)", ...); empty when
     *  it read the file (parsed or not) or found none. */
    const std::string& GetReadProblem() const noexcept { return readProblem_; }
    /** Replaces the document by the skeleton (declaration, plist DOCTYPE,
     *  "plist" root with version `version` printed "%#.1f", empty "dict") and
     *  saves it to `path`; answers whether saving succeeded. */
    bool CreateEmpty(const std::string& path, float version);

    /** Appends the presets of the algorithm's bank to its preset list as
     *  user presets, in document order; answers how many were added. A
     *  preset that cannot be applied (a value that is no number, not one
     *  value per parameter) is passed over. */
    int32_t LoadPresets(CZVNDSPAlgInterface& algorithm) const;
    /** Writes `entry` into the algorithm's bank (created when missing) and
     *  saves the file. With `overwrite`, a stored preset of the same name
     *  gets the new values in place; otherwise the preset is appended under
     *  a number above every number in use. False when the document has no
     *  root dictionary or saving failed. */
    bool StorePreset(const PresetEntry& entry, const CZVNDSPAlgInterface& algorithm, bool overwrite);
    /** Removes the algorithm's bank and saves the file. False when the bank
     *  was not there or saving failed. */
    bool RemoveEffectEntry(const CZVNDSPAlgInterface& algorithm);

    /** Rewrites the algorithm's bank from its list: the bank moves to the
     *  end of the root dictionary holding every user preset in key order as
     *  "Preset 001", "Preset 002", ..., followed by the presets that
     *  `LoadPresets` passes over, as they were; no bank at all when neither
     *  is left. One save. False when the document has no root dictionary
     *  or saving failed. */
    bool ReplaceEffectPresets(const CZVNDSPAlgInterface& algorithm);

    /** The file the document belongs to. */
    const std::string& GetPath() const noexcept { return path_; }
    /** Whether the document has a root dictionary to read and write. */
    bool HasRootDictionary() const noexcept { return RootDict() != nullptr; }

    /** "Effect " + the tag's four characters, most significant byte first. */
    static std::string MakeEffectKey(uint32_t tag);
    /** Number of built-in entries of an algorithm's preset list. */
    static int32_t CountBuiltInPresets(const CZVNDSPAlgInterface& algorithm);
    /** The number of a "Preset %03d" key text, or -1 when it is none. */
    static int32_t ParsePresetNumber(const char* text);

private:
    TiXmlElement* RootDict() const;
    TiXmlElement* FindEffectDict(const std::string& effectKey, TiXmlElement** keyOut = nullptr) const;
    /** Replaces the document by the skeleton `CreateEmpty` saves. */
    void BuildSkeleton(float version);
    bool WritePresetDict(TiXmlElement& effectDict, const PresetEntry& entry, bool overwrite);
    bool Save();

    static TiXmlElement* AppendKey(TiXmlElement& parent, const std::string& text);
    static TiXmlElement* AppendString(TiXmlElement& parent, const std::string& text);
    static TiXmlElement* AppendInteger(TiXmlElement& parent, int32_t value);
    static TiXmlElement* AppendReal(TiXmlElement& parent, float value);
    static void SetIntegerText(TiXmlElement& element, int32_t value);
    static TiXmlElement* AppendValues(TiXmlElement& parent, const PresetEntry& entry);

    std::string path_;
    std::unique_ptr<TiXmlDocument> document_;
    std::string readProblem_;
};
