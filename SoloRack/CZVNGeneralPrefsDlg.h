#pragma once
#include "CZVNModule.h"
#include "ZVNWorkingCopy.h"

#include <QDialog>

#include <memory>
#include <string>

class CZVNGeneralAppCfg;
class QCheckBox;
class QComboBox;

/** The "General" page of the preferences: knob mode (circular or linear) and
 *  whether processing starts after start-up. The controls edit a working
 *  copy; accept sends it to the engine with command 2048.
 *
 *  Module: named "<dict><key>General Preferences</key></dict>" on "GUI
 *  Connection". [main thread] */
class CZVNGeneralPrefsDlg : public QDialog, public CZVNModule {
    Q_OBJECT
public:
    CZVNGeneralPrefsDlg(QWidget* parent, Qt::WindowFlags flags, std::shared_ptr<CZVNHostController> controller,
                        const std::string& keyAddress);
    ~CZVNGeneralPrefsDlg() override;

    /** Keeps the configuration and resets the working copy from it. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** As Configure, then shows the working copy in the controls. */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    const CZVNGeneralAppCfg& GetWorkingCopy() const { return copy_.Working(); }

public slots:
    void ChangeKnobMode(int index);
    void SetRunAfterStartup(bool checked);
    /** Commits the working copy and sends it. */
    void accept() override;
    /** Drops the working copy's changes. */
    void reject() override;

private:
    ZVNWorkingCopy<CZVNGeneralAppCfg> copy_;
    QCheckBox* runAfterStartupButton_ = nullptr;
    QComboBox* knobModeCombo_ = nullptr;
};
