#pragma once
#include "CZVNModule.h"
#include "IZVNProgramManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNProgramBankCfg;

/** Keeps the program bank ("<dict><key>Program Bank</key></dict>"): loads it
 *  from its property-list file at start, adds programs sent to it as
 *  configuration text (command 1024; a new program takes the largest number
 *  plus one), answers "ProgramBankLoad" and "ProgramBankSave" (the event's
 *  text is the file path) and writes the bank back to its file at shutdown.
 *
 *  A bank file that exists but does not read at start is renamed aside and
 *  the user told, when it is the engine's own (a property list the engine
 *  wrote, in one of its own folders); any other such file (a text of the
 *  user's that the stored path names) is refused: the user is told, the file
 *  stays as it is and the bank is not written to it. So is a property list
 *  that reads but holds no bank (neither "Bank Info" nor a program). What interrupted saves
 *  of a process that no longer runs left beside the bank file is removed at
 *  start. Failed loads and saves through the events are reported to the
 *  user and a failed load sends nothing. [main thread] */
class CZVNProgramManager : public CZVNModule, public IZVNProgramManager {
public:
    CZVNProgramManager(std::shared_ptr<CZVNHostController> controller, std::string name);
    /** Writes the bank to its file when a path is set. */
    ~CZVNProgramManager() override;

    /** Answers the module and program-manager ids. */
    int32_t queryInterface(const ZVN_FUID& iid, std::shared_ptr<IZVNUnknown>& out) override;
    int32_t LoadBank(const std::string& path) override;
    int32_t SaveBank(const std::string& path) override;
    /** The bank file path (the general preferences' "Last Program Bank Path"). */
    void SetBankPath(const std::string& path) { bankPath_ = path; }
    const std::string& GetBankPath() const { return bankPath_; }
    /** The engine's own folders: an unreadable bank file inside them that the
     *  engine wrote is set aside at start; none outside them ever is. */
    void SetOwnFolders(std::vector<std::string> folders) { ownFolders_ = std::move(folders); }

    /** Keeps the bank; loads it from the bank path when one is set (a failed
     *  load resets "Bank Info"). Answers 0 with a broker, else 1. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Adds the program of `data` under the next number; 1 when the text does
     *  not read as a program (nothing is added). */
    int32_t OnCreateConfiguration(const std::string& data) override;

    /** "ProgramBankSave": writes the bank to `path`. */
    void OnProgramBankSave(const std::string& path) override;
    /** "ProgramBankLoad": reads the bank from `path` and sends it (command 256). */
    void OnProgramBankLoad(const std::string& path) override;

    std::shared_ptr<CZVNProgramBankCfg> GetBank() const { return bank_; }
    /** Where an unreadable bank file was moved at start; empty when none was. */
    const std::string& GetKeptAsidePath() const { return keptAside_; }

private:
    std::shared_ptr<CZVNProgramBankCfg> bank_;
    std::string bankPath_;
    std::string keptAside_;
    std::vector<std::string> ownFolders_;
};
