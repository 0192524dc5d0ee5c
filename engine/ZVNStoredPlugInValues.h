#pragma once
#include <cstdint>
#include <string>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CZVNEffectModuleCfg;
class CZVNHostController;
class IZVNConfiguration;
class IZVNAudioPlugIn;

/** Stored parameter values and saved state belong to the plug-in that wrote
 *  them. An effect configuration names its writer in "Identifier" (the
 *  plug-in's kind and unique id, see ZVNVst2Identifier/ZVNVst3Identifier);
 *  a configuration written before that key was kept is recognised by the
 *  parameter names of its entries, which must equal the plug-in's at the
 *  same index.
 *
 *  ZVNClaimStoredValues answers whether the stored values belong to the
 *  plug-in `identifier` with `parameterNames`. When they do not, the values,
 *  the states and the program number are dropped, so that the plug-in starts
 *  from its own defaults. Either way "Identifier" is set to `identifier`.
 *
 *  Threads: [main thread], before anything stored reaches the plug-in. */
bool ZVNClaimStoredValues(CZVNEffectModuleCfg& configuration, const std::string& identifier,
                          const std::vector<std::string>& parameterNames);

/** "VST2 " and the effect's unique id as 8 hexadecimal digits. */
std::string ZVNVst2Identifier(int32_t uniqueId);
/** "VST3 " and the 16 bytes of the audio class id as 32 hexadecimal digits. */
std::string ZVNVst3Identifier(const char (&classId)[16]);

/** The effect configuration a plug-in wrapper keeps of `configuration`
 *  (null when it is none), with its "Bypass" published to the audio thread
 *  in `bypass` (false without one). [main thread] */
std::shared_ptr<CZVNEffectModuleCfg> ZVNAdoptEffectConfiguration(
    const std::shared_ptr<IZVNConfiguration>& configuration, std::atomic<bool>& bypass);

/** State save shared by the plug-in wrappers: stores the current program,
 *  empties the configuration's "State", lets `captureState` write what the
 *  plug-in gives of its state into the configuration, then stores the
 *  parameters (ZVNStoreParameters). Answers 1 without a configuration or
 *  when the parameters cannot be read, 0 otherwise. [main thread] */
int32_t ZVNSaveState(IZVNAudioPlugIn& unit, CZVNEffectModuleCfg* configuration,
                     const std::function<void(CZVNEffectModuleCfg&)>& captureState);

/** Parameters -> configuration, shared by the plug-in wrappers and the
 *  cross point: the unit's value k goes to the k-th entry of the
 *  configuration's "Parameters" when that entry is a parameter record (0
 *  when the unit has fewer values); other entries keep their place and are
 *  left alone. Answers 1, storing nothing, without a configuration or when
 *  the unit cannot give its values; 0 otherwise. [main thread] */
int32_t ZVNStoreParameters(IZVNAudioPlugIn& unit, CZVNEffectModuleCfg* configuration);

/** Configuration -> parameters: hands the unit one value for each entry of
 *  "Parameters", in order, `missing` for an entry that is not a parameter
 *  record, so that every value keeps the index of its entry. Answers 1
 *  without a configuration, 0 otherwise. [main thread] */
int32_t ZVNRestoreParameters(IZVNAudioPlugIn& unit, const CZVNEffectModuleCfg* configuration, double missing);

/** The knob mode the general preferences ask for when `keyAddress` names
 *  them (kZVNUnsetLong when it does not, when the broker holds no general
 *  preferences or they set no mode). [main thread] */
int32_t ZVNPreferredKnobMode(const std::shared_ptr<CZVNHostController>& controller, const std::string& keyAddress);
