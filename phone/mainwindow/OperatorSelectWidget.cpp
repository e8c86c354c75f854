/*
 * Lets the user pick a network operator and a picture resolution from two rows of radio buttons.
 * The stored preferences are the only lasting state: showing the panel checks the buttons that
 * match them, and a click writes the new value first and then acts on it, the operator through the
 * main window and the resolution through a host command and a signal. Whether the operator row
 * appears is settled once, in the constructor. During a switch, a message from the message centre
 * blocks the operator buttons. The panel hides itself when it loses focus or activation.
 */
#include "mainwindow/OperatorSelectWidget.h"

#include "bus/MessageCenter.h"
#include "channels/GuestCommands.h"
#include "common/UsageReport.h"
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "mainwindow/MainWindow.h"
#include "startup/PhoneGlobals.h"
#include "startup/SingleApplication.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int kLastPhoneWithoutOperator = 1180400;

struct ChoiceEntry
{
    int value;
    const char *textKey;
};
// showEvent finds the button by position, as value + 1, so the entries must stay in rising order
// from -1 without gaps.
const ChoiceEntry kOperatorChoices[] = {
    {-1, "Btn_Auto"}, {0, "Btn_Telecom1"}, {1, "Btn_Telecom2"}, {2, "Btn_Unicom"}, {3, "Btn_Mobile"}};
// Here the value is itself the position of the button, which showEvent relies on.
const ChoiceEntry kResolutionChoices[] = {
    {0, "Btn_Auto"}, {1, "Btn_FHD"}, {2, "Btn_HD"}, {3, "Btn_SD"}, {4, "Btn_Fluent"}};

// Reads the preference as text, so a missing or unreadable entry gives the fallback instead of 0,
// which is a valid choice in both rows.
int storedChoice(const RodeConfigKey &key, int fallback)
{
    bool ok = false;
    const int value = RodeConfig::getInstance()->getRodeConfig(key).toString().toInt(&ok);
    return ok ? value : fallback;
}
} // namespace

// A version of 0 or less means not known yet and leaves the decision to selectOperator. 1180400 is
// refused whatever the start allows; 1180401 is again up to selectOperator.
bool OperatorSelectWidget::operatorPartAllowed(int phoneVersion, bool selectOperator)
{
    if (phoneVersion > 0 && phoneVersion <= kLastPhoneWithoutOperator)
        return false;
    return selectOperator;
}

OperatorSelectWidget::OperatorSelectWidget(QWidget *parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::BypassGraphicsProxyWidget)
    , BossKeyProcessor(this)
{
    // Sizes are scaled and then cut to whole pixels: at a scale of 1.5 the tip's 13 becomes 19.
    const double s = gScale;
    setAttribute(Qt::WA_MouseTracking);
    setObjectName(QStringLiteral("operator_select_widget"));

    auto *operatorLabel = new QLabel(tr("Lb_SelectOperator"), this);
    auto *tip = new QLabel(this);
    tip->setObjectName(QStringLiteral("operator_select_tip"));
    tip->setToolTip(tr("Tips_SelectOperator"));
    tip->setFixedSize(int(13 * s), int(13 * s));

    auto *operatorGroup = new QButtonGroup(this);
    operatorGroup->setExclusive(true);
    for (const ChoiceEntry &choice : kOperatorChoices) {
        auto *button = new QRadioButton(tr(choice.textKey), this);
        // The value travels on the button as a property, where the shared click slot reads it
        // back.
        button->setProperty("operator", choice.value);
        button->setFixedWidth(int(60 * s));
        operatorGroup->addButton(button);
        m_operatorButtons << button;
    }
    auto *separator = new QLabel(this);
    separator->setObjectName(QStringLiteral("operator_select_separate"));
    separator->setFixedHeight(int(s));

    auto *resolutionLabel = new QLabel(tr("Lb_SelectResolution"), this);
    auto *resolutionGroup = new QButtonGroup(this);
    resolutionGroup->setExclusive(true);
    for (const ChoiceEntry &choice : kResolutionChoices) {
        auto *button = new QRadioButton(tr(choice.textKey), this);
        button->setProperty("resolution", choice.value);
        button->setFixedWidth(int(60 * s));
        resolutionGroup->addButton(button);
        m_resolutionButtons << button;
    }

    // The operator widgets are made even when they aren't offered, because showEvent checks one of
    // these buttons each time. They are hidden instead and kept out of the layout.
    const SingleApplication *app = SingleApplication::instance();
    m_operatorShown = app && operatorPartAllowed(gPhoneVersion.load(), app->selectOperator);
    for (QWidget *widget : {static_cast<QWidget *>(operatorLabel), static_cast<QWidget *>(tip),
                            static_cast<QWidget *>(separator)})
        widget->setVisible(m_operatorShown);
    for (QRadioButton *button : qAsConst(m_operatorButtons))
        button->setVisible(m_operatorShown);

    auto *row1 = new QHBoxLayout;
    row1->setContentsMargins(0, 0, 0, 0);
    row1->setSpacing(int(4 * s));
    row1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row1->addWidget(operatorLabel);
    row1->addWidget(tip);
    auto *row2 = new QHBoxLayout;
    row2->setContentsMargins(0, 0, 0, 0);
    row2->setSpacing(0);
    for (QRadioButton *button : qAsConst(m_operatorButtons))
        row2->addWidget(button);
    auto *row3 = new QHBoxLayout;
    row3->setContentsMargins(0, 0, 0, 0);
    row3->setSpacing(0);
    for (QRadioButton *button : qAsConst(m_resolutionButtons))
        row3->addWidget(button);

    auto *layout = new QVBoxLayout(this);
    const int margin = int(16 * s);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    if (m_operatorShown) {
        layout->addLayout(row1);
        layout->addSpacing(int(12 * s));
        layout->addLayout(row2);
        layout->setAlignment(row2, Qt::AlignLeft);
        layout->addSpacing(int(16 * s));
        layout->addWidget(separator);
        layout->addSpacing(int(16 * s));
    } else {
        // Kept out of the panel, but owned by it.
        delete row1;
        delete row2;
    }
    layout->addWidget(resolutionLabel, 0, Qt::AlignLeft);
    layout->addSpacing(int(12 * s));
    layout->addLayout(row3);
    layout->setAlignment(row3, Qt::AlignLeft);

    // clicked comes only from the user's action, not from setChecked(), so the checks made in
    // showEvent don't start a switch.
    for (QRadioButton *button : qAsConst(m_operatorButtons))
        connect(button, &QRadioButton::clicked, this, &OperatorSelectWidget::clickSelectOperator);
    for (QRadioButton *button : qAsConst(m_resolutionButtons))
        connect(button, &QRadioButton::clicked, this, &OperatorSelectWidget::clickSelectResolution);
    // The slot is registered by its name as text, so renaming enableSwitchOperator means changing
    // this string too; the compiler won't notice a mismatch.
    MessageCenter::defaultCenter()->registerModuleMessage("ENABLE_SWITCH", "enableSwitchOperator", this);
}

OperatorSelectWidget::~OperatorSelectWidget()
{
    // Ends the registration made in the constructor, so no message is delivered to a destroyed
    // panel.
    MessageCenter::defaultCenter()->unregisterModuleMessage("ENABLE_SWITCH", this);
}

void OperatorSelectWidget::showEvent(QShowEvent *event)
{
    const int operatorValue = storedChoice(ConfigKeys::Preference::networkOperator, -1);
    // Values -1 to 3 become positions 0 to 4, so 2 selects the fourth button; anything outside
    // falls back to the first, automatic. For the resolution below, a missing entry means 2, while
    // a number outside 1 to 4 means automatic.
    const int operatorIndex = operatorValue >= -1 && operatorValue <= 3 ? operatorValue + 1 : 0;
    m_operatorButtons.at(operatorIndex)->setChecked(true);
    const int resolution = storedChoice(ConfigKeys::Preference::select_res, 2);
    m_resolutionButtons.at(resolution >= 1 && resolution <= 4 ? resolution : 0)->setChecked(true);
    QFrame::showEvent(event);
    // The panel has to be active first, or no later deactivation would reach event() to hide it.
    activateWindow();
}

// Clicking the operator already stored does nothing. Otherwise the value is stored before the
// window is told, so that the switch can read the new choice.
void OperatorSelectWidget::clickSelectOperator()
{
    QObject *button = sender();
    if (!button)
        return;
    const int value = button->property("operator").toInt();
    if (value == storedChoice(ConfigKeys::Preference::networkOperator, -1))
        return;
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::networkOperator, value);
    if (gMainWindow)
        gMainWindow->switchOperator();
}

// There is no comparison with the stored value here: clicking the current resolution sends it to
// the host again.
void OperatorSelectWidget::clickSelectResolution()
{
    QObject *button = sender();
    if (!button)
        return;
    reportClickEvent(QStringLiteral("cloud-resolution_menu"));
    const int value = button->property("resolution").toInt();
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::select_res, value);
    sendHostCmd(QByteArray("set_scale ").append(QByteArray::number(value)).constData(), nullptr, false);
    emit sig_updateResolution();
}

void OperatorSelectWidget::enableSwitchOperator(QVariant *variant)
{
    if (!variant)
        return;
    const bool on = variant->toBool();
    // The buttons let the mouse through instead of being disabled, so they keep their normal look.
    // A null message changes nothing.
    for (QRadioButton *button : qAsConst(m_operatorButtons))
        button->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
}

bool OperatorSelectWidget::event(QEvent *e)
{
    if (e->type() == QEvent::FocusOut || e->type() == QEvent::WindowDeactivate)
        hide();
    return QFrame::event(e);
}

// Accepting the press keeps it in the panel instead of passing it to the parent widget.
void OperatorSelectWidget::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}
