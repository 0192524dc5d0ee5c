#pragma once
#include "CZVNAudioBus.h"
#include "CZVNModule.h"
#include "IZVNChainContentSource.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CZVNChainContent;
class CZVNChainContents;
class CZVNChains;
class CZVNProgramCfg;

/** The engine's current program, registered as "<dict><key>Current
 *  Program</key></dict>": turns its CZVNProgramCfg ("Chain Configs", "Chain
 *  Contents", "MIDI Routes") into the chain contents, chains and MIDI routes
 *  modules, runs the graph once per block, and saves the program to and
 *  opens it from property-list files.
 *
 *  Threads: Configure, SetConfiguration, Save, Open and the other module
 *  operations run on the engine's main thread; Process runs on the audio
 *  driver's thread or the offline processor's thread (one of them at a
 *  time) and is noexcept, lock-free and allocation-free. The program is
 *  destroyed only once no thread runs Process any more. */
class CZVNProgram : public CZVNModule, public IZVNChainContentSource {
public:
    /** Makes the program's MIDI routes module (name "<dict><key>Program</key>
     *  <dict><key>MIDI Routes</key></dict></dict>"); the MIDI side installs it.
     *  Without one the program has no MIDI routes module. */
    using MIDIRoutesFactory =
        std::function<std::shared_ptr<CZVNModule>(std::shared_ptr<CZVNHostController>, const std::string& name)>;
    /** [main thread] Installs the factory used by later Configure calls. */
    static void SetMIDIRoutesFactory(MIDIRoutesFactory factory);

    static constexpr const char* kChainConfigsName =
        "<dict><key>Program</key><dict><key>Chain Configs</key></dict></dict>";
    static constexpr const char* kChainContentsName =
        "<dict><key>Program</key><dict><key>Chain Contents</key></dict></dict>";
    static constexpr const char* kMIDIRoutesName = "<dict><key>Program</key><dict><key>MIDI Routes</key></dict></dict>";

    explicit CZVNProgram(std::shared_ptr<CZVNHostController> controller, std::string name = kZVNCurrentProgramName);
    ~CZVNProgram() override;

    /** Keeps the configuration; with a configuration and a broker starts the
     *  module, builds and configures the chain contents, the chains and the
     *  MIDI routes (once) and answers 0; otherwise 1. A program that can
     *  never sound (ZVNWhyProgramCannotSound, against the driver's channels)
     *  is refused: nothing is built, the user is told "The program cannot
     *  sound: " and the reason, which GetLastError keeps, and the answer is 1. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Hands the held configuration's parts to the three modules (the
     *  argument is not kept: configuration messages update the held object
     *  in place). A program refused before is built now when it can sound. */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** [rendering thread] Clears `output`, then runs the chains when configured. */
    void Process(const CZVNAudioBus<float>& input, CZVNAudioBus<float>& output) noexcept;
    std::shared_ptr<CZVNChainContent> GetChainContent(int32_t contentId) override;

    /** "ProgramSave": writes the program file, creating its folder; a
     *  failure goes to the user interface as "Can't save program: <path>!". */
    void Save(const std::string& path) override;
    /** "ProgramOpen": reads the file aside; only a complete program file
     *  replaces the live program (then applied and sent to the user
     *  interface with command 256). A missing, corrupt or foreign file leaves
     *  the running program as it was and is reported as "Can't open program:
     *  <path>!" with the reason. */
    void Open(const std::string& path) override;
    /** Why the latest Configure or Open refused its program; empty when it did not. */
    const std::string& GetLastError() const { return lastError_; }

    /** Why `program` can never sound on the current driver; empty when it can. */
    std::string WhyCannotSound(const CZVNProgramCfg& program) const;

    std::shared_ptr<CZVNProgramCfg> GetProgramConfiguration() const { return programConfiguration_; }
    std::shared_ptr<CZVNChains> GetChains() const { return chains_; }
    std::shared_ptr<CZVNChainContents> GetChainContents() const { return chainContents_; }
    std::shared_ptr<CZVNModule> GetMIDIRoutes() const { return midiRoutes_; }
    bool IsConfigured() const { return configured_; }

private:
    std::shared_ptr<CZVNProgramCfg> programConfiguration_;
    std::shared_ptr<CZVNChainContents> chainContents_;
    std::shared_ptr<CZVNChains> chains_;
    std::shared_ptr<CZVNModule> midiRoutes_;
    bool configured_ = false;
    std::string lastError_;
    std::atomic<CZVNChains*> running_{nullptr};
};
