/*
 * Serialises an object's declared attributes to and from property-list XML with TinyXML. Writing
 * builds a dict, which is either printed compactly or saved as a full plist document that replaces
 * the target only once complete. Reading checks nesting, UTF-8, well-formedness and the root's
 * shape, then runs ReadFromNode's checking and applying passes, so a failure leaves the object
 * unchanged. Failures go through Fail, which stores the error and hands it to a process-wide
 * reporter behind one mutex.
 */
#include "CZVNDictionary.h"

#include "CZVNPlistError.h"
#include "PlistFormat.h"
#include "platform/ReplacingFile.h"
#include "platform/WholeFile.h"

#include <tinyxml.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {

const char* const kDocType = "!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"";

// These are function-local statics, built on first use, so any thread that reports finds them
// constructed.
std::mutex& ReporterMutex()
{
    static std::mutex mutex;
    return mutex;
}

CZVNDictionary::ErrorReporter& Reporter()
{
    static CZVNDictionary::ErrorReporter reporter;
    return reporter;
}

// The lock is held for the whole call, so reports from several threads never interleave and the
// reporter cannot be swapped mid-call. With no reporter installed, the text goes to standard error
// with no line end added.
void Report(const std::string& text)
{
    std::lock_guard<std::mutex> lock(ReporterMutex());
    if (Reporter())
        Reporter()(text);
    else
        std::cerr << text << std::flush;
}

// Texts keep their blanks and line breaks exactly as written. TinyXML keeps
// this as a process-wide switch; it is set once.
void KeepWhiteSpace()
{
    static std::once_flag once;
    std::call_once(once, [] { TiXmlBase::SetCondenseWhiteSpace(false); });
}

std::string ParseErrorText(const TiXmlDocument& doc)
{
    return std::string(doc.ErrorDesc()) + " at line " + std::to_string(doc.ErrorRow()) + ", column " +
           std::to_string(doc.ErrorCol());
}

} // namespace

// Read answers 0 once it has handled a key matching this attribute, so the scan stops at the first
// match. Of repeated keys the first wins, and a missing key leaves the member as it was.
void IZVNAttribute::ReadFromDict(const TiXmlElement& dict, bool apply)
{
    for (const TiXmlElement* key = dict.FirstChildElement("key"); key; key = key->NextSiblingElement("key"))
        if (Read(*key, apply) == 0)
            return;
}

CZVNDictionary::CZVNDictionary() = default;

CZVNDictionary::~CZVNDictionary()
{
    Clear();
}

void CZVNDictionary::AddAttribute(std::unique_ptr<IZVNAttribute> attribute)
{
    if (attribute)
        attributes_.push_back(std::move(attribute));
}

void CZVNDictionary::RemoveAttribute(const std::string& name)
{
    for (auto it = attributes_.begin(); it != attributes_.end(); ++it) {
        if ((*it)->GetName() == name) {
            attributes_.erase(it);
            // Erasing shifts the later attributes down, so the old cursor could skip one;
            // iteration starts again from the first.
            cursor_ = 0;
            return;
        }
    }
}

void CZVNDictionary::Clear()
{
    attributes_.clear();
    cursor_ = 0;
}

const CZVNDictionary::Attributes& CZVNDictionary::GetAttributes() const
{
    return attributes_;
}

IZVNAttribute* CZVNDictionary::NextAttribute()
{
    if (cursor_ >= attributes_.size())
        return nullptr;
    return attributes_[cursor_++].get();
}

void CZVNDictionary::WriteToNode(TiXmlNode& parent) const
{
    // The dict stays in a unique_ptr until it is linked, so an attribute that throws while writing
    // does not leak the half-built element.
    auto dict = std::make_unique<TiXmlElement>("dict");
    for (const auto& attribute : attributes_)
        attribute->Serialize(*dict);
    parent.LinkEndChild(dict.release());
}

void CZVNDictionary::ApplyNode(const TiXmlElement& dict, bool apply)
{
    for (const auto& attribute : attributes_)
        attribute->ReadFromDict(dict, apply);
}

void CZVNDictionary::ReadFromNode(const TiXmlElement& dict)
{
    // The checking pass throws at the first bad key before the applying pass changes anything;
    // this order is what makes a read all or nothing.
    ApplyNode(dict, false);
    ApplyNode(dict, true);
}

int32_t CZVNDictionary::Fail(const std::string& report, const std::string& reason)
{
    // Example: with report "Error when deserializing from the file: a.plist" and reason "the plist
    // holds no dict", the last error becomes "Error when deserializing from the file: a.plist (the
    // plist holds no dict)". The reporter gets only the report.
    lastError_ = report + " (" + reason + ")";
    lastReason_ = reason;
    Report(report);
    return 1;
}

int32_t CZVNDictionary::SerializeToString(std::string& out)
{
    try {
        TiXmlDocument doc;
        WriteToNode(doc);
        TiXmlPrinter printer;
        // An empty indent and line break print the dict on one line, and printing the root element
        // alone leaves out any declaration.
        printer.SetIndent("");
        printer.SetLineBreak("");
        doc.RootElement()->Accept(&printer);
        out = printer.Str();
        return 0;
    } catch (const std::exception& e) {
        return Fail("Error when serializing to the string: " + out, e.what());
    }
}

int32_t CZVNDictionary::SerializeToFile(const std::string& path)
{
    try {
        TiXmlDocument doc;
        doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
        auto* docType = new TiXmlUnknown();
        docType->SetValue(kDocType);
        doc.LinkEndChild(docType);
        auto* plist = new TiXmlElement("plist");
        plist->SetAttribute("version", "1.0");
        doc.LinkEndChild(plist);
        WriteToNode(*plist);

        // Written beside the target and moved over it once complete, so that a
        // failed save never leaves a half-written file in place.
        std::error_code why;
        const auto result = kg::platform::WriteReplacing(
            path, kg::platform::ProcessTemporaryFor(path), [&doc](FILE* file) { return doc.SaveFile(file); }, &why);
        switch (result) {
        case kg::platform::ReplaceResult::Saved:
            return 0;
        case kg::platform::ReplaceResult::ReadOnly:
            // These failures set only the last error: the reporter is not called, and the last
            // reason keeps its earlier text.
            lastError_ = "the file is read-only";
            return 1;
        case kg::platform::ReplaceResult::FolderReadOnly:
            lastError_ = "its folder is read-only";
            return 1;
        case kg::platform::ReplaceResult::NotAFile:
            lastError_ = "it is no regular file";
            return 1;
        case kg::platform::ReplaceResult::WriteFailed:
        case kg::platform::ReplaceResult::RenameFailed:
            lastError_ = why ? why.message() : std::string("the file could not be written");
            return 1;
        }
        return 1;
    } catch (const std::exception& e) {
        return Fail("Error when serializing to the file: " + path, e.what());
    }
}

namespace {

/** Property lists are UTF-8 text; bytes that are not would be read as
 *  something else and written back changed, so such a text is refused. */
void CheckUtf8(const std::string& text)
{
    if (!zvnplist::IsUtf8(text))
        throw CZVNPlistError("the text is not valid UTF-8");
}

} // namespace

int32_t CZVNDictionary::DeserializeFromFile(const std::string& path)
{
    try {
        KeepWhiteSpace();
        // The size bound is passed to the read itself, so a file larger than kMaxFileBytes fails
        // here without ever being parsed.
        const kg::platform::WholeFile read = kg::platform::ReadWholeFile(path, kMaxFileBytes);
        if (!read.Read())
            throw CZVNPlistError(read.problem);
        const std::string& text = read.text;
        // A text nested too deep is refused before the parser recurses into it.
        zvnplist::CheckNesting(text);
        CheckUtf8(text);
        // The text read is handed to TinyXML's file loader, which parses it
        // as a file (line ends made "\n", the text ending at a zero byte).
        std::unique_ptr<FILE, int (*)(FILE*)> file(fmemopen(const_cast<char*>(text.data()), text.size(), "rb"),
                                                   &std::fclose);
        if (!file)
            throw CZVNPlistError("the file cannot be read");
        TiXmlDocument doc;
        if (!doc.LoadFile(file.get(), TIXML_ENCODING_UTF8))
            throw CZVNPlistError(ParseErrorText(doc));
        const TiXmlElement* root = doc.RootElement();
        if (!root || root->ValueStr() != "plist")
            throw CZVNPlistError("the root element is not plist");
        // Only the plist's first child element is examined, and it must be the dict.
        const TiXmlElement* dict = root->FirstChildElement();
        if (!dict || dict->ValueStr() != "dict")
            throw CZVNPlistError("the plist holds no dict");
        ReadFromNode(*dict);
        return 0;
    } catch (const std::exception& e) {
        return Fail("Error when deserializing from the file: " + path, e.what());
    }
}

int32_t CZVNDictionary::DeserializeFromString(const std::string& text)
{
    try {
        ApplyString(text);
        return 0;
    } catch (const std::exception& e) {
        return Fail("Error when deserializing from the String: " + text, e.what());
    }
}

int32_t CZVNDictionary::DeserializeQuietly(const std::string& text)
{
    try {
        ApplyString(text);
        return 0;
    } catch (const std::exception& e) {
        // Unlike Fail, this stores the reason alone as both the last error and the last reason,
        // and nothing reaches the reporter.
        lastError_ = e.what();
        lastReason_ = lastError_;
        return 1;
    }
}

void CZVNDictionary::ApplyString(const std::string& text)
{
    KeepWhiteSpace();
    zvnplist::CheckNesting(text);
    CheckUtf8(text);
    TiXmlDocument doc;
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error())
        throw CZVNPlistError(ParseErrorText(doc));
    const TiXmlElement* dict = doc.RootElement();
    if (!dict || dict->ValueStr() != "dict")
        throw CZVNPlistError("the text is not a dict");
    ReadFromNode(*dict);
}

void CZVNDictionary::ReportError(const std::string& text)
{
    Report(text);
}

void CZVNDictionary::ReportAsLine(const std::string& text)
{
    std::cerr << text;
    // Example: "abc" is written as "abc\n", "abc\n" is written unchanged, and an empty text
    // becomes a single line break.
    if (text.empty() || text.back() != '\n')
        std::cerr << '\n';
    std::cerr << std::flush;
}

void CZVNDictionary::SetErrorReporter(ErrorReporter reporter)
{
    // This takes the same mutex that Report holds, so a reporter that is being called finishes
    // before it is replaced.
    std::lock_guard<std::mutex> lock(ReporterMutex());
    Reporter() = std::move(reporter);
}
