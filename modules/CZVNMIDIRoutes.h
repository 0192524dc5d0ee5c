#pragma once
#include "CZVNModule.h"

#include <cstdint>
#include <memory>
#include <string>

class CZVNMIDIControlRoutes;
class CZVNMIDINoteRoutes;
class CZVNMIDIRoutesCfg;

/** The MIDI routes of the current program ("<dict><key>Program</key><dict>
 *  <key>MIDI Routes</key></dict></dict>", given by the program): makes the
 *  control routes and note routes modules when started and hands them their
 *  parts of its CZVNMIDIRoutesCfg. Threads: main thread. */
class CZVNMIDIRoutes : public CZVNModule {
public:
    static constexpr const char* kControlRoutesName =
        "<dict><key>Program</key><dict><key>MIDI Routes</key><dict><key>Control Routes</key></dict></dict></dict>";
    static constexpr const char* kNoteRoutesName =
        "<dict><key>Program</key><dict><key>MIDI Routes</key><dict><key>Note Routes</key></dict></dict></dict>";

    CZVNMIDIRoutes(std::shared_ptr<CZVNHostController> controller, std::string name);
    ~CZVNMIDIRoutes() override;

    /** Keeps the configuration; when started makes and configures the
     *  control and note routes modules with "Control Routes" and "Note
     *  Routes". */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Keeps the configuration; modules made earlier take its new parts (a
     *  program that was loaded brings new route objects). */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;

    std::shared_ptr<CZVNMIDIRoutesCfg> GetRoutesConfiguration() const { return routes_; }
    std::shared_ptr<CZVNMIDIControlRoutes> GetControlRoutes() const { return controlRoutes_; }
    std::shared_ptr<CZVNMIDINoteRoutes> GetNoteRoutes() const { return noteRoutes_; }

private:
    std::shared_ptr<CZVNMIDIRoutesCfg> routes_;
    std::shared_ptr<CZVNMIDIControlRoutes> controlRoutes_;
    std::shared_ptr<CZVNMIDINoteRoutes> noteRoutes_;
};
