/*
 * Runs the General preferences page with fixed widget geometry: a start-up check box and a
 * knob-mode combo. Both controls edit the working copy held by ZVNPreferencesPage. ShowWorkingCopy
 * puts that copy back into the controls. The slots only change the working copy; sending it on is
 * left to the base page.
 */
#include "CZVNGeneralPrefsDlg.h"

#include <QLocale>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>

namespace {

// These are the stored knob-mode values: combo item 0 maps to kCircularKnobs and item 1 to
// kLinearKnobs.
constexpr int32_t kCircularKnobs = 0;
constexpr int32_t kLinearKnobs = 2;

QString Form(const char* text)
{
    return QCoreApplication::translate("GeneralPrefsDlg", text);
}

} // namespace

CZVNGeneralPrefsDlg::CZVNGeneralPrefsDlg(QWidget* parent, Qt::WindowFlags flags,
                                         std::shared_ptr<CZVNHostController> controller, const std::string& keyAddress)
    : ZVNPreferencesPage(parent, flags, std::move(controller), keyAddress)
{
    setObjectName(QStringLiteral("GeneralPrefsDlg"));
    resize(352, 288);
    setWindowTitle(Form("Dialog"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* group = new QGroupBox(Form("General Settings"), this);
    group->setObjectName(QStringLiteral("groupBox"));
    group->setGeometry(10, 10, 331, 101);
    runAfterStartupButton_ = new QCheckBox(Form("Run processing after startup"), group);
    runAfterStartupButton_->setObjectName(QStringLiteral("runAfterStartupButton"));
    runAfterStartupButton_->setGeometry(20, 30, 301, 17);
    auto* label = new QLabel(Form("Knob Mode:"), group);
    label->setObjectName(QStringLiteral("label_2"));
    label->setGeometry(20, 70, 71, 16);
    knobModeCombo_ = new QComboBox(group);
    knobModeCombo_->setObjectName(QStringLiteral("knobModeCombo"));
    knobModeCombo_->setGeometry(93, 70, 121, 20);
    // The item order must match the indices used by ChangeKnobMode and ShowWorkingCopy.
    knobModeCombo_->addItem(tr("Circular"));
    knobModeCombo_->addItem(tr("Linear"));

    // activated and clicked fire only on user input, so setCurrentIndex and setChecked in
    // ShowWorkingCopy do not write back into the copy.
    connect(knobModeCombo_, &QComboBox::activated, this, &CZVNGeneralPrefsDlg::ChangeKnobMode);
    connect(runAfterStartupButton_, &QCheckBox::clicked, this, &CZVNGeneralPrefsDlg::SetRunAfterStartup);
}

void CZVNGeneralPrefsDlg::ShowWorkingCopy()
{
    // An unset value shows what is in force for it: processing starts only
    // when the value is true, and the knobs stay circular unless set linear.
    const ZVNTribool start = GetWorkingCopy().GetStartProcessing();
    // Comparing with true leaves both false and unset unchecked.
    runAfterStartupButton_->setChecked(bool(start == true));
    // Any mode other than kLinearKnobs, unset included, shows "Circular".
    knobModeCombo_->setCurrentIndex(GetWorkingCopy().GetKnobMode() == kLinearKnobs ? 1 : 0);
}

void CZVNGeneralPrefsDlg::ChangeKnobMode(int index)
{
    // Other indices, such as -1 from an empty combo, leave the copy unchanged.
    if (index == 0)
        Working().SetKnobMode(kCircularKnobs);
    else if (index == 1)
        Working().SetKnobMode(kLinearKnobs);
}

void CZVNGeneralPrefsDlg::SetRunAfterStartup(bool checked)
{
    Working().SetStartProcessing(checked);
}
