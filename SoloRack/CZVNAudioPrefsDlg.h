#pragma once
#include "CZVNModule.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNASIOCfg;
class QComboBox;
class QLabel;
class QPushButton;

/** The "Audio" page of the preferences: the audio driver in use, its buffer
 *  size, channel counts, latency and rate; the user picks another driver
 *  (which the audio module opens at once), opens its control panel and
 *  chooses the driver channels of the left and right input and output.
 *  The channel choices reach the program's chains on accept; reject returns
 *  to the driver the page was configured with.
 *
 *  Module: named by the audio configuration's key address, on "GUI
 *  Connection", listening to "AudioInterfaceEvent". [main thread] */
class CZVNAudioPrefsDlg : public QDialog, public CZVNModule {
    Q_OBJECT
public:
    CZVNAudioPrefsDlg(QWidget* parent, Qt::WindowFlags flags, std::shared_ptr<CZVNHostController> controller,
                      const std::string& keyAddress);
    ~CZVNAudioPrefsDlg() override;

    /** Keeps the audio configuration and a copy of it: the driver to return
     *  to on reject. Answers 0, or 1 without configuration or broker. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Fills the page from the audio configuration and the program's chains. */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Follows channel changes of the current program. */
    void OnModuleUpdate(const std::string& keyAddress) override;
    /** Shows the driver of the time of configuration again. */
    void OnDriverInitFail() override;

    /** Working copies of the input and output channel setups (-1: none). */
    const std::vector<int32_t>& GetInputChannelMap() const { return inputChannelMap_; }
    const std::vector<int32_t>& GetOutputChannelMap() const { return outputChannelMap_; }

public slots:
    void OpenControlPanel();
    void ChangeAudioDriver(const QString& name);
    void ChangeInputLChannel(int index);
    void ChangeInputRChannel(int index);
    void ChangeOutputLChannel(int index);
    void ChangeOutputRChannel(int index);
    /** Writes the channel choices into chains 0 and 1 and resets the driver. */
    void accept() override;
    /** Drops the channel choices and returns to the saved driver. */
    void reject() override;

private:
    void BuildForm();
    void RefreshChannelSetup();
    void FillDrivers(const std::vector<std::string>& names, const std::string& current);
    void SendDriverEvent(const char* id, const std::string& data);

    std::vector<int32_t> inputChannelMap_;
    std::vector<int32_t> outputChannelMap_;
    std::shared_ptr<CZVNASIOCfg> asioCfg_;
    std::shared_ptr<CZVNASIOCfg> savedAsioCfg_;

    QComboBox* audioDeviceCombo_ = nullptr;
    QPushButton* controlPanelButton_ = nullptr;
    QLabel* bufferSizeLabel_ = nullptr;
    QLabel* inChannelsLabel_ = nullptr;
    QLabel* outChannelsLabel_ = nullptr;
    QLabel* latencyLabel_ = nullptr;
    QLabel* sampleRateLabel_ = nullptr;
    QComboBox* inputLCombo_ = nullptr;
    QComboBox* inputRCombo_ = nullptr;
    QComboBox* outputLCombo_ = nullptr;
    QComboBox* outputRCombo_ = nullptr;
};
