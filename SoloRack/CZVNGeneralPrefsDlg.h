#pragma once
#include "CZVNGeneralAppCfg.h"
#include "ZVNPreferencesPage.h"

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;

/** The "General" page of the preferences: knob mode (circular or linear) and
 *  whether processing starts after start-up. The controls edit a working
 *  copy; accept sends it to the engine with command 2048.
 *
 *  Module: named "<dict><key>General Preferences</key></dict>" on "GUI
 *  Connection". [main thread] */
class CZVNGeneralPrefsDlg : public ZVNPreferencesPage<CZVNGeneralAppCfg> {
    Q_OBJECT
public:
    CZVNGeneralPrefsDlg(QWidget* parent, Qt::WindowFlags flags, std::shared_ptr<CZVNHostController> controller,
                        const std::string& keyAddress);

public slots:
    void ChangeKnobMode(int index);
    void SetRunAfterStartup(bool checked);

private:
    void ShowWorkingCopy() override;

    QCheckBox* runAfterStartupButton_ = nullptr;
    QComboBox* knobModeCombo_ = nullptr;
};
