#pragma once
#include "CZVNAttribute.h"
#include "IZVNAttribute.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
class TiXmlNode;

/** Writes and reads one serialisable object as a property-list `dict` through
 *  the attributes the object declared: to a complete property-list file, to a
 *  compact one-line text (the payload of configuration messages) or into a
 *  parent element.
 *
 *  Reading is all or nothing: a document that fails anywhere (ill-formed XML,
 *  a missing value, a number or Base64 text that does not convert, a root
 *  other than `plist` holding a `dict`) leaves the object exactly as it was;
 *  only a list the program makes again drops an entry that does not read
 *  (CZVNCacheListAttribute).
 *  Keys may stand in any order; undeclared keys are ignored; a member whose
 *  key is missing keeps its value; of repeated keys the first wins.
 *
 *  The four text and file operations answer 0 on success and 1 on failure;
 *  a failure is reported through the error reporter ("Error when ... : "
 *  followed by the text or path, without a line end) and kept as the last
 *  error.
 *
 *  Threads: no locking: one thread at a time uses an object and its
 *  dictionary. The process-wide error reporter is the exception: installed
 *  on the main thread, called under a lock from any thread. */
class CZVNDictionary {
public:
    using Attributes = std::vector<std::unique_ptr<IZVNAttribute>>;
    /** Receives the store's error texts. */
    using ErrorReporter = std::function<void(const std::string&)>;

    /** The largest property-list file read: 256 MiB. The files are
     *  preferences, programs, program banks and plug-in states, and a hosted
     *  plug-in's state is kept in them as it hands it over, of a size the
     *  plug-in alone decides (a sampler's or an impulse response's can take
     *  megabytes, a bank holds many); the bound lies far above any of them
     *  and still keeps an endless or huge file from taking all memory. */
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(256) << 20;

    CZVNDictionary();
    virtual ~CZVNDictionary();
    CZVNDictionary(const CZVNDictionary&) = delete;
    CZVNDictionary& operator=(const CZVNDictionary&) = delete;

    /** Appends an attribute; the dictionary owns it. */
    virtual void AddAttribute(std::unique_ptr<IZVNAttribute> attribute);

    /** Declares `member` under `name` (a CZVNAttribute of the member's type). */
    template <class T>
    void Add(const std::string& name, T& member, ZVNFactory factory = nullptr)
    {
        AddAttribute(std::make_unique<CZVNAttribute<T>>(name, &member, factory));
    }

    /** Removes the first attribute named exactly `name`, then resets the
     *  cursor; no match changes nothing. */
    virtual void RemoveAttribute(const std::string& name);

    /** Deletes every attribute. */
    virtual void Clear();

    /** The attributes in declaration order. */
    virtual const Attributes& GetAttributes() const;

    /** The attribute at the cursor, advancing it; null at the end. */
    virtual IZVNAttribute* NextAttribute();

    /** The object as one compact `dict` element, no declaration, no line
     *  breaks. On failure `out` is left unchanged. */
    virtual int32_t SerializeToString(std::string& out);

    /** Writes a complete property-list document to `path` (UTF-8). The file is
     *  replaced only once the new document is completely written. */
    virtual int32_t SerializeToFile(const std::string& path);

    /** Reads a complete property-list document and applies its top `dict`.
     *  Only a regular file (links followed) of at most kMaxFileBytes is read;
     *  anything else fails with the reason before a byte is read. */
    virtual int32_t DeserializeFromFile(const std::string& path);

    /** Parses a compact `dict` text and applies it. */
    virtual int32_t DeserializeFromString(const std::string& text);

    /** As DeserializeFromString, but a failure is not reported: only its
     *  reason is kept (GetLastError). For texts from outside the program,
     *  which the caller logs in a bounded form of its own. */
    int32_t DeserializeQuietly(const std::string& text);

    /** Appends a `dict` with every attribute written in declaration order.
     *  Throws CZVNPlistError on failure. */
    virtual void WriteToNode(TiXmlNode& parent) const;

    /** Applies a `dict` element, all or nothing. Throws CZVNPlistError on
     *  failure, leaving the object unchanged. */
    virtual void ReadFromNode(const TiXmlElement& dict);

    /** One pass over a `dict`: with `apply` false it only checks that the
     *  read would succeed; with `apply` true it applies without checking. */
    void ApplyNode(const TiXmlElement& dict, bool apply);

    /** The text of the last failure of the four text and file operations. */
    const std::string& GetLastError() const { return lastError_; }
    /** Why the last read (DeserializeFromFile, DeserializeFromString,
     *  DeserializeQuietly) failed, without the file or text that
     *  GetLastError names. */
    const std::string& GetLastReason() const { return lastReason_; }

    /** Installs the process-wide error reporter; an empty one restores the
     *  default (the standard error stream, no line end). [main thread] */
    static void SetErrorReporter(ErrorReporter reporter);
    /** Hands a text to the process-wide error reporter. Any thread (the
     *  reporter is called under a lock). */
    static void ReportError(const std::string& text);
    /** A reporter for a program's own use: writes the text to the standard
     *  error stream as a line of its own (ending it when it does not end in
     *  a line break), so the next output never continues it. */
    static void ReportAsLine(const std::string& text);

private:
    /** Parses and applies a `dict` text; throws on failure. */
    void ApplyString(const std::string& text);
    int32_t Fail(const std::string& report, const std::string& reason);

    Attributes attributes_;
    size_t cursor_ = 0;
    std::string lastError_;
    std::string lastReason_;
};
