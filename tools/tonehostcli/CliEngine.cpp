#include "CliEngine.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "CZVNASIOCfg.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNDictionary.h"
#include "CZVNHostController.h"
#include "CZVNModule.h"
#include "CZVNPreferencesCfg.h"
#include "CZVNProgram.h"
#include "CZVNProgramCfg.h"
#include "ZVNFolderUtil.h"
#include "ZVNTextUtil.h"
#include "CZVNEffectModuleCfg.h"
#include "IZVNAudioPlugIn.h"
#include "CZVNVSTHost.h"
#include "CZVNVSTHostCfg.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "CliCommandRegistry.h"
#include "IZVNPlugInHost.h"
#include "ZVNEventVocabulary.h"

// Members are built in declaration order, so broker_ and configuration_ exist before host_, which
// takes the broker.
CliEngine::CliEngine()
    : broker_(std::make_shared<CZVNHostController>(nullptr, zvnevent::kEngineController)),
      configuration_(std::make_shared<CZVNVSTHostCfg>()),
      host_(std::make_shared<CZVNVSTHost>(broker_, kZVNPlugInHostName))
{
    // Scan and ResolvePlugIn later read and change configuration_, the configuration handed to the
    // host here.
    host_->SetConfiguration(configuration_);
}

CliEngine::~CliEngine() = default;

namespace {

/** The application whose preferences hold the plug-in list. */
constexpr char16_t kApplicationName[] = u"tonehost";

/** Stands in for the audio module: the chains and the offline processor read
 *  the driver's properties (rate, block size, channels) from its
 *  configuration. */
class CliDriverStandIn : public CZVNModule {
public:
    // The dictionary text only names the ASIO host configuration key; the body sets the
    // configuration itself.
    CliDriverStandIn(std::shared_ptr<CZVNHostController> controller, const CZVNAudioPropertiesCfg& properties)
        : CZVNModule(std::move(controller), "<dict><key>ASIO Host Configuration</key></dict>")
    {
        auto asio = std::make_shared<CZVNASIOCfg>();
        // The properties are copied into an ASIO configuration, the form in which the chains and
        // the offline processor read them.
        asio->SetAudioProperties(std::make_shared<CZVNAudioPropertiesCfg>(properties));
        CZVNModule::SetConfiguration(asio);
        // Registered under the engine connection; the destructor unregisters it, so it stays known
        // to the broker only as long as driver_ holds it.
        RegisterWithController(zvnevent::kEngineConnection);
    }
    ~CliDriverStandIn() override { UnregisterFromController(); }
};

} // namespace

void CliEngine::SetAudioProperties(double rate, int32_t block, int32_t channels)
{
    CZVNAudioPropertiesCfg properties;
    properties.SetSampleRate(rate);
    properties.SetBufferSize(block);
    properties.SetInputLatency(0);
    properties.SetOutputLatency(0);
    // Names count from 1: with channels 2 the inputs are "In 1" and "In 2", the outputs "Out 1"
    // and "Out 2". A count of 0 or less names none.
    for (int32_t c = 0; c < channels; ++c) {
        properties.GetInputChannels()[c] = "In " + std::to_string(c + 1);
        properties.GetOutputChannels()[c] = "Out " + std::to_string(c + 1);
    }
    host_->SetAudioProperties(properties);
    driver_ = std::make_unique<CliDriverStandIn>(broker_, properties);
}

std::shared_ptr<CZVNProgram> CliEngine::BuildProgram(const std::shared_ptr<CZVNProgramCfg>& configuration,
                                                     const std::string& what, bool withReason)
{
    auto program = std::make_shared<CZVNProgram>(broker_);
    // Configure answers 0 on success; any other value refuses the program.
    if (program->Configure(configuration) != 0)
        throw CliError("cannot build the program " + what +
                       (!withReason || program->GetLastError().empty() ? "" : ": " + program->GetLastError()));
    program->SetConfiguration(configuration);
    return program;
}

void ReadCliArguments(int argc, char** argv, const std::vector<std::string*>& positional, const std::string& missing,
                      const CliOptions& options)
{
    std::vector<std::string> given;
    // Starts at 1 to skip argv[0], the command's name.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // The value is read only if the option's handler calls this lambda. The call also advances
        // i past the value, so the loop does not take it for a positional argument.
        const CliOptionValue value = [&]() {
            if (i + 1 >= argc)
                throw UsageError(argument + " needs a value");
            return std::string(argv[++i]);
        };
        // Options and positional arguments may come in any order.
        if (IsOption(argument)) {
            const auto option = options.find(argument);
            if (option == options.end())
                throw UsageError("unknown option '" + argument + "'");
            option->second(value);
        } else {
            given.push_back(argument);
        }
    }
    // With two positional slots and the arguments a, b, c, the error names c, which is given[2].
    if (given.size() > positional.size())
        throw UsageError("unexpected argument '" + given[positional.size()] + "'");
    if (given.size() < positional.size())
        throw UsageError(missing);
    for (size_t p = 0; p < given.size(); ++p)
        *positional[p] = given[p];
}

void RefuseFolder(const std::string& path)
{
    std::error_code ec;
    // Because of the error_code, a path that cannot be examined, such as a missing one, counts as
    // no folder and passes.
    if (std::filesystem::is_directory(path, ec))
        throw CliError("'" + path + "' is a folder, not a sound file");
}

namespace {

/** Whether libsndfile writes `info`'s format into a pipe, which cannot
 *  seek: some formats (AU, FLAC, raw) never go back to their header, others
 *  (WAV, AIFF) must. Asked of a pipe of its own, since opening the user's
 *  FIFO waits for its reader. */
bool WritesAsStream(SF_INFO info)
{
    int ends[2];
    // If no pipe can be made, the answer is false, and a FIFO output is then refused.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    // SF_FALSE leaves the descriptor open for libsndfile, so both ends are closed here whether or
    // not the open succeeded.
    SNDFILE* file = sf_open_fd(ends[1], SFM_WRITE, &info, SF_FALSE);
    if (file != nullptr)
        sf_close(file);
    ::close(ends[1]);
    ::close(ends[0]);
    // After sf_close, the pointer is only compared and is never used.
    return file != nullptr;
}

/** The short name of `format`'s kind of file: "WAV" of "WAV (Microsoft)". */
std::string FormatName(int format)
{
    SF_FORMAT_INFO about{};
    // Masks format down to its major file type, dropping the sample encoding.
    about.format = format & SF_FORMAT_TYPEMASK;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &about, sizeof about) != 0 || about.name == nullptr)
        return "sound";
    const std::string name = about.name;
    // A name without " (" is kept whole, because npos takes the rest of the string.
    return name.substr(0, name.find(" ("));
}

} // namespace

std::optional<kg::platform::ReplacingFile> ReplacingOutput(const std::string& output, const SF_INFO& format)
{
    using kg::platform::OutputKind;
    RefuseFolder(output);
    std::string why;
    // When the kind is none or one not accepted below, why holds KindOfOutput's reason.
    const std::optional<OutputKind> kind = kg::platform::KindOfOutput(output, why);
    if (kind == OutputKind::File) {
        // Made absolute so that neither the target nor its temporary depends on the working
        // directory afterwards.
        const std::filesystem::path target = std::filesystem::absolute(output);
        return std::optional<kg::platform::ReplacingFile>(std::in_place, target,
                                                          kg::platform::ProcessTemporaryFor(target));
    }
    // No ReplacingFile means the caller writes straight into output.
    if (kind == OutputKind::Device || (kind == OutputKind::Fifo && WritesAsStream(format)))
        return std::nullopt;
    if (kind == OutputKind::Fifo)
        why = "it is a FIFO, and a " + FormatName(format.format) + " file needs an output that can seek";
    throw CliError("cannot write sound file '" + output + "': " + why);
}

std::string CliEngine::PreferenceFile()
{
    return WideToAnsi(GetLocalAppDataFolder(kApplicationName)) + "/Preferences.plist";
}

void CliEngine::Scan(const std::vector<std::string>& folders, bool rescan)
{
    // Set first, so ResolvePlugIn does not scan again even after a scan whose list could not be
    // saved.
    scanned_ = true;
    listSaveError_.clear();
    if (!folders.empty()) {
        // Given folders replace the configured ones, and nothing is written back to the preference
        // file.
        configuration_->SetVSTFolders(folders);
        host_->ScanPlugInFolders(rescan);
        return;
    }
    // The application's own list: read, brought up to date, written back.
    // A preference file that cannot be read is left as it is (tonehost sets
    // it aside when it next starts) and the scan says what it did instead.
    const std::string file = PreferenceFile();
    auto preferences = std::make_shared<CZVNPreferencesCfg>();
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    // Deserialization is tried only for a file that exists; it answers 0 on success.
    const bool readable = exists && preferences->GetDictionary()->DeserializeFromFile(file) == 0;
    // A missing file starts from defaults and is then created by the write below.
    if (!exists)
        preferences->SetDefaults();
    if (exists && !readable)
        std::fprintf(stderr,
                     "tonehost-cli: the preferences file \"%s\" could not be read: it stays where it is, untouched, "
                     "and the default plug-in folders are scanned instead (their list is not saved)\n"
                     "tonehost-cli: why it could not be read: %s\n",
                     file.c_str(), preferences->GetDictionary()->GetLastReason().c_str());
    // A readable file without a host configuration leaves configuration_ as it was.
    if (readable && preferences->GetVSTHostConfiguration())
        *configuration_ = *preferences->GetVSTHostConfiguration();
    host_->ScanPlugInFolders(rescan);
    // An unreadable preference file is never overwritten.
    if (exists && !readable)
        return;
    // The scan's result is copied into the preferences, creating the host entry if the file had
    // none.
    if (!preferences->GetVSTHostConfiguration())
        preferences->SetVSTHostConfiguration(std::make_shared<CZVNVSTHostCfg>());
    *preferences->GetVSTHostConfiguration() = *configuration_;
    // Creates the folder so that a first write has somewhere to go.
    CheckOrCreateFolder(GetLocalAppDataFolder(kApplicationName), true);
    if (preferences->GetDictionary()->SerializeToFile(file) != 0) {
        listSaveError_ = preferences->GetDictionary()->GetLastError();
        std::fprintf(stderr, "tonehost-cli: cannot write the plug-in list to '%s' (%s)\n", file.c_str(),
                     listSaveError_.c_str());
    }
}

std::string PlugInFileProblem(const std::string& path)
{
    std::error_code ec;
    // With the error_code, a path that cannot be examined yields a status that exists() reports
    // false for.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    const bool vst3 = CZVNVSTHost::IsVst3Path(path);
    if (!std::filesystem::exists(status))
        return "plug-in file '" + path + "' does not exist";
    // A VST 3 bundle is a folder, so only folders without the VST 3 name are refused here.
    if (std::filesystem::is_directory(status) && !vst3)
        return "'" + path + "' is a folder, not a plug-in file (NAME.so or a NAME.vst3 folder)";
    // Refuses devices, FIFOs and sockets.
    if (!std::filesystem::is_directory(status) && !std::filesystem::is_regular_file(status))
        return "'" + path + "' is not a plug-in file: it is no regular file";
    if (!vst3 && !CZVNVSTHost::IsVst2Path(path))
        return "'" + path + "' is not a plug-in file (NAME.so or NAME.vst3)";
    return {};
}

std::string CliEngine::ResolvePlugIn(const std::string& plugIn, const std::string& preferredKind)
{
    std::error_code ec;
    // An existing file, or a folder with a VST 3 name, is returned as given without checking its
    // suffix.
    if (std::filesystem::is_regular_file(plugIn, ec) ||
        (CZVNVSTHost::IsVst3Path(plugIn) && std::filesystem::is_directory(plugIn, ec)))
        return plugIn;
    // A name containing '/' is treated as a path that failed the check above, and
    // PlugInFileProblem says why.
    if (plugIn.find('/') != std::string::npos)
        throw CliError(PlugInFileProblem(plugIn));
    // An empty name or one starting with '-' cannot be an effect name; the second looks like a
    // misplaced option.
    if (plugIn.empty() || plugIn[0] == '-')
        throw CliError("'" + plugIn + "' is no plug-in file and no effect name");
    if (!scanned_)
        Scan({});
    std::vector<std::shared_ptr<CZVNVSTModuleListItemCfg>> named;
    for (const auto& entry : configuration_->GetVSTListItems()) {
        // List entries of any other type are skipped.
        auto item = std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(entry);
        if (item && item->GetEffectName() == plugIn)
            named.push_back(item);
    }
    if (named.empty())
        throw CliError("'" + plugIn + "' is neither a plug-in file nor the effect name of a scanned plug-in");
    // Only when a preferred kind is given: the first entry of that kind wins.
    for (const auto& item : named)
        if (!preferredKind.empty() && CZVNVSTHost::ModuleKindOf(item->GetModulePath()) == preferredKind)
            return item->GetModulePath();
    // When every match has the same kind as the first, for example two VST 3 files, the first
    // listed is taken without asking.
    bool oneKind = true;
    for (const auto& item : named)
        oneKind = oneKind && CZVNVSTHost::ModuleKindOf(item->GetModulePath()) ==
                                 CZVNVSTHost::ModuleKindOf(named.front()->GetModulePath());
    if (oneKind)
        return named.front()->GetModulePath();
    // Matches of mixed kinds with no preference end in an error listing each file with its kind.
    std::string text =
        "'" + plugIn + "' is offered by " + std::to_string(named.size()) + " plug-in files; name the file instead:";
    for (const auto& item : named)
        text += "\n  " + CZVNVSTHost::ModuleKindOf(item->GetModulePath()) + "  " + item->GetModulePath();
    throw CliError(text);
}

std::shared_ptr<IZVNAudioPlugIn> CliEngine::OpenPlugIn(const std::string& path,
                                                       const std::shared_ptr<CZVNEffectModuleCfg>& configuration,
                                                       const std::string& moduleName)
{
    // A VST 3 module opens one of its classes by name: the first it lists.
    std::string className = moduleName;
    // A VST 3 module is probed first to learn the name of the class to open.
    if (CZVNVSTHost::IsVst3Path(path)) {
        auto item = std::make_shared<CZVNVSTModuleListItemCfg>();
        ZVNObjectVector listed;
        if (host_->ProbePlugInHere(path, item, listed) != 0 || listed.empty())
            throw CliError(host_->GetLastLoadError());
        // Takes the first listed class's effect name; for a VST 2 library, className stays
        // moduleName.
        className = std::dynamic_pointer_cast<CZVNVSTModuleListItemCfg>(listed.front())->GetEffectName();
    }
    auto unit = host_->LoadPlugIn(path, moduleName);
    if (!unit)
        throw CliError(host_->GetLastLoadError());
    // The configuration is applied only when the loaded unit is a CZVNModule; otherwise it is
    // ignored.
    if (configuration)
        if (auto* module = dynamic_cast<CZVNModule*>(unit.get()))
            module->Configure(configuration);
    // Open answers 0 on success; anything else means the file gave no usable effect.
    if (unit->Open(className) != 0)
        throw CliError("Can't initialize " + unit->GetEffectName() + " plug-In! ('" + path +
                       "' answered no usable effect)");
    return unit;
}
