/*
 * Builds child layouts inside existing widgets, so a back button sits in a title label and a
 * get-code button in a line edit. The policy functions keep a check box and one stored preference
 * in step, and a page that reads that preference later finds the answer given on another page.
 */
#include "login/LoginPageParts.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "config/RodeConfig.h"
#include "login/SmsCountdown.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void setUpPageTitle(QLabel *title, QPushButton *backButton)
{
    title->setObjectName(QStringLiteral("loginwindow_label_logintitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFixedSize(scaledPixels(360), scaledPixels(60));
    backButton->setObjectName(QStringLiteral("loginwindow_button_back"));
    backButton->setCursor(Qt::PointingHandCursor);
    auto *titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(backButton, 0, Qt::AlignLeft | Qt::AlignVCenter);
}

// The width is the larger of 96 scaled pixels and the widest text plus 16, so the button keeps its
// size while its text changes. At a scale of one, a widest text of 90 pixels gives 106, and one of
// 70 gives 96.
void placeGetCodeButton(QLineEdit *codeEdit, QPushButton *button, int spacing)
{
    button->setObjectName(QStringLiteral("loginwindow_button_getsmscode"));
    // Wide enough for "Get code" and every count of the wait after it.
    button->ensurePolished();
    const QFontMetrics metrics(button->font());
    int widest = 0;
    for (const QString &text : SmsCountdown::buttonTexts())
        widest = qMax(widest, metrics.horizontalAdvance(text));
    button->setFixedSize(qMax(scaledPixels(96), widest + scaledPixels(16)), scaledPixels(40));
    button->setCursor(Qt::PointingHandCursor);
    auto *codeLayout = new QHBoxLayout(codeEdit);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    codeLayout->setSpacing(spacing);
    codeLayout->addStretch();
    codeLayout->addWidget(button);
}

bool passAgreePolicy(QCheckBox *agreeBox, const std::function<bool()> &confirm)
{
    if (agreeBox->isChecked())
        return true;
    // A refusal returns before anything is stored, so the box stays unticked and the next call
    // asks again.
    if (!confirm())
        return false;
    // Stored here because setChecked() emits no clicked signal, so a page that saves on clicked
    // would miss this tick.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::agreeregisterpolicy, true);
    agreeBox->setChecked(true);
    return true;
}

void storeAgreePolicy(const QCheckBox *agreeBox)
{
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::agreeregisterpolicy, agreeBox->isChecked());
}
