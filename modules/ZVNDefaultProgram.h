#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CZVNHostController;
class CZVNPreferencesCfg;
class CZVNProgramCfg;
class IZVNConfiguration;

/** The default program, its test and its sending, used by the user-interface
 *  side at start (the application and the headless engine alike). The
 *  hosted plug-in is named by its effect name: "kolGren Free" unless the
 *  user hosts another scanned plug-in, which may also be named by its file
 *  (a text holding "/": the effect module's "Module Path"). [main thread] */

inline constexpr const char* kZVNDefaultEffectName = "kolGren Free";
inline constexpr int32_t kZVNDefaultChannelCount = 2;
/** Sender id of what CreateDefaultProgram sends. */
inline constexpr const char* kZVNDefaultProgramSender = "Main Wnd";

/** Whether `effectName` names a plug-in file (it holds "/") rather than an
 *  effect. */
bool ZVNIsPlugInPath(const std::string& effectName);

/** One input chain (content 0: the effect under key 0, a `channels` x
 *  `channels` cross point under key 1) and one output chain (content 1,
 *  empty), both over channels 0..channels-1 at unity gain. */
std::shared_ptr<CZVNProgramCfg> BuildDefaultProgram(const std::string& effectName = kZVNDefaultEffectName,
                                                    int32_t channels = kZVNDefaultChannelCount);

/** Whether the current program of `applicationConfiguration` (a
 *  CZVNApplicationCfg; true when there is none) has the default program's
 *  shape: exactly chains 0 and 1, exactly contents 0 and 1, and content 0
 *  holding `effectName` under key 0 and the cross point under key 1; and
 *  whether its effect can be found: a "Module Path" that the scanned plug-in
 *  list shows offering only effects of other names makes it unusable. */
bool HasUsableProgram(const std::shared_ptr<IZVNConfiguration>& applicationConfiguration,
                      const std::string& effectName = kZVNDefaultEffectName,
                      int32_t channels = kZVNDefaultChannelCount);

/** Whether the current program of `preferences` is usable for `effectName`
 *  with kZVNDefaultChannelCount channels (see HasUsableProgram). */
bool HostsEffect(const CZVNPreferencesCfg& preferences, const std::string& effectName);

/** Replaces the current program of `preferences` whole by the default
 *  program around `effectName` (kZVNDefaultChannelCount channels) when it is
 *  not usable (see HasUsableProgram), as the load CreateDefaultProgram sends
 *  would; answers whether it did. */
bool ReplaceUnusableProgram(CZVNPreferencesCfg& preferences, const std::string& effectName);

/** Answers the effect the user interface hosts, or nothing when it will send
 *  no default program (its window is closing). The engine asks it once, while
 *  it starts, before it configures the stored program. */
using ZVNHostedEffect = std::function<std::string()>;

/** Through the user interface's broker `controller` ("GUI Connection"):
 *  posts "Midi Inputs Enabled" 1.0 and "Midi Outputs Enabled" 0.0 to the MIDI
 *  interface; when HasUsableProgram answers false, sends the default program
 *  to "<dict><key>Current Program</key></dict>" as a load (command 256), so
 *  that it replaces the stored program whole: nothing of an effect hosted
 *  before (its kind, file, identifier, state, parameters) survives; then posts
 *  1.0 to parameter 0 (the target chain) of the input content's cross point.
 *  Answers 0. */
int32_t CreateDefaultProgram(CZVNHostController& controller,
                             const std::shared_ptr<IZVNConfiguration>& applicationConfiguration,
                             const std::string& effectName = kZVNDefaultEffectName);
