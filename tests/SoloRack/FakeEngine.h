#pragma once
#include "CZVNApplicationConnection.h"

/** A stand-in engine for the application tests, made by the root module
 *  factory it answers. Its modules, all on "Engine Connection":
 *  - the root "<dict></dict>": keeps the application configuration and
 *    publishes it to the user interface when configured, as the real root does;
 *  - the audio module: "DriverStart"/"DriverStop" set "Running" and publish
 *    the audio configuration;
 *  - the current program: merges and echoes what it receives;
 *  - the hosted effect (content 0, effect 0): answers "FxEditorAttach" with
 *    the editor size of KG_FAKE_EDITOR ("WxH", default 600x400), opening an
 *    X11 child window of that size in the given window when it can.
 *  Each step prints an "ENGINE: ..." line on standard output. */
CZVNApplicationConnection::RootModuleFactory MakeFakeEngine();
