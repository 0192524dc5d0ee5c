/*
 * Holds the program bank configuration and moves it between property-list files and the engine.
 * Configure loads it from the stored bank path, the ProgramBankLoad and ProgramBankSave handlers
 * read or write any path, and the destructor writes it back to the stored path. A file at the bank
 * path that cannot be loaded is either set aside or refused. Refusing clears bankPath_, and that
 * is what keeps the destructor from writing over such a file.
 */
#include "CZVNProgramManager.h"

#include "CZVNBankInfoCfg.h"
#include "CZVNConfigMessage.h"
#include "CZVNDictionary.h"
#include "CZVNProgramBankCfg.h"
#include "CZVNProgramCfg.h"
#include "ZVNEventVocabulary.h"
#include "ZVNKeepAside.h"
#include "ZVNKeyAddress.h"
#include "platform/ReplacingFile.h"

#include <filesystem>
#include <system_error>

namespace {

/** A property list that reads but holds neither "Bank Info" nor any program:
 *  every bank this program writes has "Bank Info". */
bool HoldsOtherPropertyList(const std::string& path)
{
    // Bank Info is cleared first, so after the read it is present only when the file supplied it.
    CZVNProgramBankCfg probe;
    probe.SetBankInfo(nullptr);
    return probe.GetDictionary()->DeserializeFromFile(path) == 0 && !probe.GetBankInfo() &&
           probe.GetPrograms().empty();
}

} // namespace

CZVNProgramManager::CZVNProgramManager(std::shared_ptr<CZVNHostController> controller, std::string name)
    : CZVNModule(std::move(controller), std::move(name))
{
    RegisterWithController(zvnevent::kEngineConnection, {zvnevent::kProgramManagerEvent});
}

CZVNProgramManager::~CZVNProgramManager()
{
    UnregisterFromController();
    // The final write runs only when a bank is held and the path survived Configure, which clears
    // it on every refusal; a failed write is only reported.
    if (!bankPath_.empty() && bank_ && SaveBank(bankPath_) != 0)
        PostErrorToGui("The program bank could not be written to \"" + bankPath_ + "\" (" +
                       bank_->GetDictionary()->GetLastError() + "); the file was left as it was.");
}

int32_t CZVNProgramManager::queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out)
{
    // The base module's ids are tried first; the program-manager id is checked only when the base
    // does not answer.
    if (CZVNModule::queryInterface(iid, out) == 0)
        return 0;
    return AnswerQuery(iid, IID_IZVNProgramManager, out);
}

int32_t CZVNProgramManager::LoadBank(const std::string& path)
{
    if (!bank_)
        return 1;
    return bank_->GetDictionary()->DeserializeFromFile(path);
}

int32_t CZVNProgramManager::SaveBank(const std::string& path)
{
    if (!bank_)
        return 1;
    return bank_->GetDictionary()->SerializeToFile(path);
}

int32_t CZVNProgramManager::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    // A configuration of another type leaves bank_ null, and every bank operation then answers 1;
    // the answer is always the base Configure's, whatever happens to the file below.
    bank_ = std::dynamic_pointer_cast<CZVNProgramBankCfg>(configuration);
    const int32_t result = CZVNModule::Configure(std::move(configuration));
    if (bankPath_.empty() || !bank_)
        return result;

    // Leftovers of interrupted saves are removed before the existence check and the read.
    kg::platform::RemoveStaleTemporaries(bankPath_);
    std::error_code ec;
    // On a filesystem error `exists` is false, and the file is treated as missing.
    const bool exists = std::filesystem::exists(bankPath_, ec);
    if (exists && HoldsOtherPropertyList(bankPath_)) {
        // It reads, but as something else: writing the bank would replace it.
        if (bank_->GetBankInfo())
            bank_->GetBankInfo()->SetDefaults();
        PostErrorToGui("The program bank \"" + bankPath_ +
                       "\" could not be read: it holds no program bank. It was left as it is and the bank will not be "
                       "written to it.");
        bankPath_.clear();
        return result;
    }
    if (LoadBank(bankPath_) == 0)
        return result;
    if (bank_->GetBankInfo())
        bank_->GetBankInfo()->SetDefaults();
    // With no file the path stays set, so the default bank is written there at shutdown.
    if (!exists)
        return result;
    // The file is there but does not read: never write over it.
    if (!ZVNIsOwnPropertyList(bankPath_, ownFolders_)) {
        PostErrorToGui("The program bank \"" + bankPath_ +
                       "\" could not be read: it is no program bank this program wrote. It was left as it is and "
                       "the bank will not be written to it.");
        bankPath_.clear();
        return result;
    }
    // An empty answer means the file could not be moved; the path is then cleared so that it is
    // never written.
    keptAside_ = ZVNKeepFileAside(bankPath_);
    if (!keptAside_.empty()) {
        PostErrorToGui("The program bank \"" + bankPath_ + "\" could not be read. It was kept as \"" + keptAside_ +
                       "\".");
    } else {
        PostErrorToGui("The program bank \"" + bankPath_ +
                       "\" could not be read and could not be moved aside; it will not be written.");
        bankPath_.clear();
    }
    return result;
}

void CZVNProgramManager::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    bank_ = std::dynamic_pointer_cast<CZVNProgramBankCfg>(configuration);
    CZVNModule::SetConfiguration(std::move(configuration));
}

int32_t CZVNProgramManager::OnCreateConfiguration(const std::string& data)
{
    if (!bank_)
        return 1;
    auto program = std::make_shared<CZVNProgramCfg>();
    if (program->GetDictionary()->DeserializeFromString(data) != 0)
        return 1;
    auto& programs = bank_->GetPrograms();
    // The program goes under GetLastKey plus one: for keys 1, 2 and 5, with 5 as the last key, it
    // becomes 6.
    programs[GetLastKey(programs) + 1] = program;
    SetConfiguration(GetConfiguration());
    return 0;
}

void CZVNProgramManager::OnProgramBankSave(const std::string& path)
{
    if (SaveBank(path) != 0)
        PostErrorToGui("The program bank could not be written to \"" + path + "\"" +
                       (bank_ ? " (" + bank_->GetDictionary()->GetLastError() + ")" : std::string()) + ".");
}

void CZVNProgramManager::OnProgramBankLoad(const std::string& path)
{
    if (LoadBank(path) != 0) {
        PostErrorToGui("The program bank \"" + path + "\" could not be loaded.");
        return;
    }
    // Only a successful load is announced, as a load message that carries the whole bank
    // configuration.
    SendConfigMessage(GetName(), CZVNConfigMessage::kLoad, GetConfiguration());
}
