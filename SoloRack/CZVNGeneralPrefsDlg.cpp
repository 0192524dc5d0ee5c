#include "CZVNGeneralPrefsDlg.h"

#include "CZVNConfigMessage.h"
#include "CZVNGeneralAppCfg.h"
#include "ZVNEventVocabulary.h"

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
    : QDialog(parent, flags), CZVNModule(std::move(controller), keyAddress)
{
    RegisterWithController(zvnevent::kGuiConnection);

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

CZVNGeneralPrefsDlg::~CZVNGeneralPrefsDlg()
{
    if (GetController())
        UnregisterFromController();
}

int32_t CZVNGeneralPrefsDlg::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    const int32_t result = CZVNModule::Configure(configuration);
    copy_.Keep(configuration);
    return result;
}

void CZVNGeneralPrefsDlg::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    CZVNModule::SetConfiguration(configuration);
    copy_.Keep(configuration);
    const ZVNTribool start = copy_.Working().GetStartProcessing();
    if (start)
        runAfterStartupButton_->setChecked(true);
    else if (!start)
        runAfterStartupButton_->setChecked(false);
    if (copy_.Working().GetKnobMode() == kCircularKnobs)
        knobModeCombo_->setCurrentIndex(0);
    else if (copy_.Working().GetKnobMode() == kLinearKnobs)
        knobModeCombo_->setCurrentIndex(1);
}

void CZVNGeneralPrefsDlg::ChangeKnobMode(int index)
{
    if (index == 0)
        copy_.Working().SetKnobMode(kCircularKnobs);
    else if (index == 1)
        copy_.Working().SetKnobMode(kLinearKnobs);
}

void CZVNGeneralPrefsDlg::SetRunAfterStartup(bool checked)
{
    copy_.Working().SetStartProcessing(checked);
}

void CZVNGeneralPrefsDlg::accept()
{
    if (copy_.Commit())
        SendConfigMessage(GetName(), CZVNConfigMessage::kMerge, copy_.Kept());
}

void CZVNGeneralPrefsDlg::reject()
{
    copy_.Reset();
}
