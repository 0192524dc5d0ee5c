#include "CZVNGeneralPrefsDlg.h"

#include <QLocale>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>

namespace {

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
    knobModeCombo_->addItem(tr("Circular"));
    knobModeCombo_->addItem(tr("Linear"));

    connect(knobModeCombo_, &QComboBox::activated, this, &CZVNGeneralPrefsDlg::ChangeKnobMode);
    connect(runAfterStartupButton_, &QCheckBox::clicked, this, &CZVNGeneralPrefsDlg::SetRunAfterStartup);
}

void CZVNGeneralPrefsDlg::ShowWorkingCopy()
{
    const ZVNTribool start = GetWorkingCopy().GetStartProcessing();
    if (start)
        runAfterStartupButton_->setChecked(true);
    else if (!start)
        runAfterStartupButton_->setChecked(false);
    if (GetWorkingCopy().GetKnobMode() == kCircularKnobs)
        knobModeCombo_->setCurrentIndex(0);
    else if (GetWorkingCopy().GetKnobMode() == kLinearKnobs)
        knobModeCombo_->setCurrentIndex(1);
}

void CZVNGeneralPrefsDlg::ChangeKnobMode(int index)
{
    if (index == 0)
        Working().SetKnobMode(kCircularKnobs);
    else if (index == 1)
        Working().SetKnobMode(kLinearKnobs);
}

void CZVNGeneralPrefsDlg::SetRunAfterStartup(bool checked)
{
    Working().SetStartProcessing(checked);
}
