#pragma once
#include "CZVNModule.h"

#include <QDialog>

#include <memory>
#include <string>

class CZVNAudioPrefsDlg;
class CZVNGeneralPrefsDlg;
class CZVNMIDIPrefsDlg;
class CZVNPreferencesCfg;
class QTabWidget;

/** The tabbed "Options" dialog with the "Audio", "MIDI" and "General" pages.
 *  Showing it stops audio and MIDI; when it finishes (OK, Cancel or closed)
 *  each page commits or drops its changes and audio and MIDI start again
 *  when audio ran when it was shown. Its position is kept as "PrefsDlg".
 *
 *  Module: named "<dict><key>Preferences</key></dict>" on "GUI Connection",
 *  listening to "GeneralEvent". [main thread] */
class CZVNPrefsDlg : public QDialog, public CZVNModule {
    Q_OBJECT
public:
    CZVNPrefsDlg(QWidget* parent, Qt::WindowFlags flags, std::shared_ptr<CZVNHostController> controller,
                 const std::string& keyAddress);
    ~CZVNPrefsDlg() override;

    /** Keeps the preferences and builds the three pages from them. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Hands each page its part of the preferences again. */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;

    CZVNAudioPrefsDlg* GetAudioPage() const { return audioPage_; }
    CZVNMIDIPrefsDlg* GetMIDIPage() const { return midiPage_; }
    CZVNGeneralPrefsDlg* GetGeneralPage() const { return generalPage_; }
    bool GetAudioWasRunning() const { return audioWasRunning_; }

public slots:
    void accept() override;
    void reject() override;
    /** Starts audio and MIDI again when audio ran when the dialog was shown. */
    void RestartAudio(int result);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void HandPages(bool fill);
    /** Commits (accept) or drops (reject) each page's changes: audio, MIDI,
     *  general. */
    void FinishPages(void (QDialog::*finish)());

    std::shared_ptr<CZVNPreferencesCfg> preferencesCfg_;
    QTabWidget* tabWidget_ = nullptr;
    CZVNAudioPrefsDlg* audioPage_ = nullptr;
    CZVNMIDIPrefsDlg* midiPage_ = nullptr;
    CZVNGeneralPrefsDlg* generalPage_ = nullptr;
    bool audioWasRunning_ = false;
};
