#pragma once
#include <cstdint>
#include <memory>
#include <string>

class CZVNProgramCfg;
class IZVNConfiguration;

/** Until the engine brings its own, the application builds and checks the
 *  default program here. */
namespace solorack {

/** The default program: one input chain whose content holds the hosted
 *  effect (effect 0) and an N x N cross point (effect 1), and one output chain
 *  with an empty content; both chains map channel i to driver channel i at
 *  unity gain. Only the effect modules' names are set. [any thread] */
std::shared_ptr<CZVNProgramCfg> BuildDefaultProgram(const std::string& effectName, int32_t channels);

/** Whether the current program of the application configuration `root`
 *  (its "Preferences" / "Current Program") may stay: exactly two chains (ids
 *  0 and 1) and two contents (ids 0 and 1), and content 0 hosts `effectName`
 *  as effect 0 and the `channels` x `channels` cross point as effect 1. True
 *  when `root` is not an application configuration at all (nothing to
 *  replace yet). [the thread that owns `root`] */
bool HasUsableProgram(const std::shared_ptr<IZVNConfiguration>& root, const std::string& effectName,
                      int32_t channels);

} // namespace solorack
