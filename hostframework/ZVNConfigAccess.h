#pragma once
#include <cstdint>
#include <memory>
#include <string>

class CZVNSerializableClass;
class IZVNConfiguration;

/** Finding and updating configuration subtrees by key address.
 *
 *  Threads: one thread at a time uses a configuration tree (the thread that
 *  dispatches its broker); these functions take no locks. */

/** The subtree of `root` (an application configuration) that `address`
 *  names: "<dict></dict>" is the root itself; then "Preferences", "Program
 *  Bank", the members of the preferences, the members of the current program
 *  and the numbered chain configs, chain contents, control and note routes,
 *  effects and effect parameters. Empty when the address matches no form or
 *  names an entry that is not there. */
std::shared_ptr<IZVNConfiguration> ZVNResolveKeyAddress(const std::shared_ptr<IZVNConfiguration>& root,
                                                        const std::string& address);

/** Applies a compact property-list text to `target`, clearing it first when
 *  `clearFirst` is set. All or nothing: a text that does not read leaves the
 *  target exactly as it was (it is checked before anything is cleared).
 *  Answers 0 on success, 1 on failure (reported by the target's dictionary). */
int32_t ZVNApplyConfigText(CZVNSerializableClass& target, const std::string& text, bool clearFirst);
