#pragma once
#include "CZVNModule.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZVNMIDICfg;
class CZVNMIDIControlRouteCfg;
class CZVNMIDIControlRouteWidget;
class CZVNMIDIControlRoutesCfg;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTableWidget;

/** The user's editor of the current program's MIDI control routes: each
 *  route maps one controller (from one input device or all, on one channel
 *  or all) onto one parameter of the hosted plug-in within a range. Every
 *  edit goes to the engine as a parameter or configuration message; the
 *  table shows what comes back. Rows remember the engine's number of their
 *  route and the input combo the index of each device, so numbers with gaps
 *  still address the right route and device.
 *
 *  Module: named "<dict><key>Program</key><dict><key>MIDI Routes</key><dict>
 *  <key>Control Routes</key></dict></dict></dict>" on "GUI Connection",
 *  listening to "MIDIInterfaceEvent". Modeless; its position is kept as
 *  "MIDIControlRoutesDlg". [main thread] */
class CZVNMIDIControlRoutesDlg : public QDialog, public CZVNModule {
    Q_OBJECT
public:
    /** Command numbers of HandleControlChange. */
    enum Command { kNew, kDuplicate, kLearn, kRemove, kRemoveAll, kInput, kChannel, kController, kParameter };

    CZVNMIDIControlRoutesDlg(QWidget* parent, Qt::WindowFlags flags, std::shared_ptr<CZVNHostController> controller,
                             const std::string& keyAddress);
    ~CZVNMIDIControlRoutesDlg() override;

    /** Keeps the routes; does not fill the table. */
    int32_t Configure(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Rebuilds the table and the editors from the routes. */
    void SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration) override;
    /** Adds a route read from `data` under the number the engine gives it. */
    int32_t OnCreateConfiguration(const std::string& data) override;
    /** Rebuilds when the MIDI devices or the program's chains changed. */
    void OnModuleUpdate(const std::string& keyAddress) override;

    /** The selected row (-1: none). */
    int GetSelectedIndex() const { return selected_; }
    /** The engine's number of the route in `row`, or -1. */
    int32_t RouteOfRow(int row) const;

public slots:
    void HandleControlChange(int command);
    void SelectionChanged();
    void onControlMinChange(int value);
    void onControlMaxChange(int value);
    void RoutesListClicked(int row, int column);
    void UpdateSelection();
    void HandleContextMenu(const QPoint& position);
    void ClickOnNewButton();
    void ClickOnRemoveButton();
    void ClickOnLearnButton();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildForm();
    bool SelectedInMap() const;
    std::shared_ptr<CZVNMIDIControlRouteCfg> RouteOfRowCfg(int row) const;
    void FillInputCombo();
    void RecolourInputCombo();
    void SetEditorsEnabled(bool routes, bool selection);
    void SendToSelected(int32_t index, double value);
    void New();
    void Duplicate();
    void Learn();
    void Remove();
    void RemoveAll();
    bool RefuseWhileLearning();

    std::shared_ptr<CZVNMIDIControlRoutesCfg> routesCfg_;
    std::shared_ptr<CZVNMIDICfg> midiCfg_;
    int selected_ = 0;
    std::vector<std::shared_ptr<CZVNMIDIControlRouteWidget>> rows_;
    /** The engine's route number of each row. */
    std::vector<int32_t> rowRoutes_;

    QPushButton* newRouteButton_ = nullptr;
    QPushButton* duplicateRouteButton_ = nullptr;
    QPushButton* learnButton_ = nullptr;
    QPushButton* removeRoute_ = nullptr;
    QPushButton* removeAllRoutes_ = nullptr;
    QTableWidget* routeTable_ = nullptr;
    QComboBox* midiInputCombo_ = nullptr;
    QComboBox* midiChannelCombo_ = nullptr;
    QComboBox* midiControllerCombo_ = nullptr;
    QComboBox* plugInParameterCombo_ = nullptr;
    QSlider* controlMinSlider_ = nullptr;
    QSlider* controlMaxSlider_ = nullptr;
    QLabel* minControlLabel_ = nullptr;
    QLabel* maxControlLabel_ = nullptr;
};
