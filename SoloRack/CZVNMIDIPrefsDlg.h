#pragma once
#include "CZVNModule.h"
#include "ZVNWorkingCopy.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class CZVNMIDICfg;
class QTableWidget;

/** The "MIDI" page of the preferences: which MIDI input devices are enabled.
 *  The list edits a working copy; accept sends it to the engine with
 *  command 2048. Each row remembers the index of its device, so devices
 *  that are not numbered from 0 without gaps still map to their rows.
 *
 *  Module: named "<dict><key>MIDI Interface Configuration</key></dict>" on
 *  "GUI Connection". [main thread] */
class CZVNMIDIPrefsDlg : public QDialog, public CZVNModule {
    Q_OBJECT
public:
    CZVNMIDIPrefsDlg(QWidget* parent, Qt::WindowFlags flags, std::shared_ptr<CZVNHostController> controller,
                     const std::string& keyAddress);
    ~CZVNMIDIPrefsDlg() override;

    /** Keeps the configuration and resets the working copy from it. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** As Configure, then rebuilds the device list from the working copy. */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    const CZVNMIDICfg& GetWorkingCopy() const { return copy_.Working(); }

public slots:
    void MidiListClicked(int row, int column);
    /** Commits the working copy and sends it. */
    void accept() override;
    /** Drops the working copy's changes. */
    void reject() override;

private:
    ZVNWorkingCopy<CZVNMIDICfg> copy_;
    QTableWidget* midiInDevicesList_ = nullptr;
    /** Device index of each row. */
    std::vector<int32_t> rowDevices_;
};
