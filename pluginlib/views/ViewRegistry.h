#pragma once
#include <cstdint>
#include <string>

class CPlugInView;

/** The library's registry of view creators by name: a view description
 *  names a registered type and the registry builds it. Names are
 *  case-sensitive; registering a name again replaces its creator.
 *  [main thread] */
namespace ViewRegistry {

/** A creator: takes no arguments and answers a new view (null on failure). */
using Creator = CPlugInView* (*)();

/** Registers `creator` under `name`. */
void RegisterViewCreator(const std::string& name, Creator creator);
/** The creator of a name, or null. */
Creator FindViewCreator(const std::string& name);
/** Builds the view of a registered name, or null when none is registered
 *  or the creator fails. */
CPlugInView* CreateView(const std::string& name);
/** Forgets every creator (library unload). */
void Clear();

} // namespace ViewRegistry
