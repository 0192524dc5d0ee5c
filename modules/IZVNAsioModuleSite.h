#pragma once
#include <memory>

class CZVNAsioInterface;
class IZVNAudioProgram;

/** What the audio module needs of the module that owns it (the preferences
 *  module): the audio module itself, for the driver callbacks, and the
 *  current program, taken when a configuration arrives. */
class IZVNAsioModuleSite {
public:
    virtual ~IZVNAsioModuleSite() = default;
    /** The audio module; null when there is none. Any thread (the driver
     *  callbacks call it once per block): it must not lock or allocate. */
    virtual std::shared_ptr<CZVNAsioInterface> GetAsioInterface() const = 0;
    /** The current program as the audio module runs it (the engine's
     *  program behind a small adapter, or a test's); null when there is
     *  none. [main thread] */
    virtual std::shared_ptr<IZVNAudioProgram> GetCurrentProgram() const = 0;
};
