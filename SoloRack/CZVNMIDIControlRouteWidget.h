#pragma once
#include "CZVNModule.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>

class CZVNMIDICfg;
class CZVNMIDIControlRouteCfg;
class QComboBox;
class QTableWidget;

/** One row of the control routes table: the GUI's module of one route (named
 *  by the route's key address on "GUI Connection"). It writes the route's
 *  seven cells and takes the parameter records that reach the route (the
 *  user's edits as they come back, and what learning found), updating the
 *  shared route configuration, its cells and the dialog's editors.
 *  [main thread] */
class CZVNMIDIControlRouteWidget : public QObject, public CZVNModule {
    Q_OBJECT
public:
    /** The dialog's widgets a row writes into. */
    struct Editors {
        QTableWidget* table = nullptr;
        QComboBox* input = nullptr;
        QComboBox* channel = nullptr;
        QComboBox* controller = nullptr;
        QComboBox* parameter = nullptr;
    };

    CZVNMIDIControlRouteWidget(const Editors& editors, int row, std::shared_ptr<CZVNHostController> controller,
                               const std::string& keyAddress);
    ~CZVNMIDIControlRouteWidget() override;

    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Keeps the route and writes its row. */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Stores a route field by its parameter index and shows it. */
    int32_t SetParameter(const std::string& connectionName, int32_t index, double value) override;

    /** The text of a route's "MIDI Input" cell and whether it is red:
     *  "All Devices" (red when no device is enabled), the device's name (red
     *  when disabled), empty for an unknown device, the index in decimal
     *  without a MIDI configuration. */
    static QString InputText(int32_t device, const std::shared_ptr<CZVNMIDICfg>& midi, bool& red);
    /** The name of the plug-in parameter a route controls, or "No PlugIn
     *  Found!". */
    static QString ParameterText(const CZVNMIDIControlRouteCfg& route, const CZVNHostController* controller);

signals:
    void UpdateSelection();

private:
    void WriteCell(int column);
    void SelectByText(QComboBox* combo, int column);

    Editors editors_;
    int row_;
    std::shared_ptr<CZVNMIDIControlRouteCfg> route_;
    std::shared_ptr<CZVNMIDICfg> midiCfg_;
};
