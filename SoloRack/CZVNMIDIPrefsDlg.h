#pragma once
#include "CZVNMIDICfg.h"
#include "ZVNPreferencesPage.h"

#include <memory>
#include <string>
#include <vector>

class QTableWidget;

/** The "MIDI" page of the preferences: which MIDI input devices are enabled.
 *  The list edits a working copy; accept sends it to the engine with
 *  command 2048. Each row remembers the index of its device, so devices
 *  that are not numbered from 0 without gaps still map to their rows.
 *
 *  Module: named "<dict><key>MIDI Interface Configuration</key></dict>" on
 *  "GUI Connection". [main thread] */
class CZVNMIDIPrefsDlg : public ZVNPreferencesPage<CZVNMIDICfg> {
    Q_OBJECT
public:
    CZVNMIDIPrefsDlg(QWidget* parent, Qt::WindowFlags flags, std::shared_ptr<CZVNHostController> controller,
                     const std::string& keyAddress);

public slots:
    void MidiListClicked(int row, int column);

private:
    /** Rebuilds the device list from the working copy. */
    void ShowWorkingCopy() override;

    QTableWidget* midiInDevicesList_ = nullptr;
    /** Device index of each row. */
    std::vector<int32_t> rowDevices_;
};
