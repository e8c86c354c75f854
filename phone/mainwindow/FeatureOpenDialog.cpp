/*
 * Shows one feature's switch in a dialog and builds the host command for the state chosen. The
 * kind selects the texts and the command alike, and an unknown kind is treated as root in both.
 * The dialog sends nothing itself: its user runs it, reads the switch after OK and passes the
 * state to featureCommand().
 */
#include "mainwindow/FeatureOpenDialog.h"

#include "config/DevodGlobals.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
struct FeatureTexts
{
    const char *title;
    const char *description;
    const char *status;
};

// Returns translation keys, which the constructor passes through tr(). They are string literals,
// so the bare pointers stay valid for the whole run.
FeatureTexts featureTexts(int kind)
{
    switch (kind) {
    case FeatureGms:
        return {"Title_GMS", "Lb_GMSFeatureDescription", "Lb_GMSFeatureStatus"};
    case FeatureXposed:
        return {"Title_XPosed", "Lb_XPosedFeatureDescription", "Lb_XPosedFeatureStatus"};
    case FeatureAudioS2M:
        return {"Title_AudioS2M", "Lb_AudioS2MFeatureDescription", "Lb_AudioS2MFeatureStatus"};
    default:
        return {"Title_Root", "Lb_RootFeatureDescription", "Lb_RootFeatureStatus"};
    }
}
} // namespace

QByteArray featureCommand(int kind, bool on, int pluginMask)
{
    switch (kind) {
    case FeatureGms:
        // Keeps bit 1 and sets bit 0 anew: mask 3 with GMS turned off gives 2 + 0, so the command
        // is "change_plugins 2".
        return "change_plugins " + QByteArray::number((pluginMask & 2) + (on ? 1 : 0));
    case FeatureXposed:
        // The mirror case: mask 1 with Xposed turned on gives 2 | 1 = 3, turned off 0 | 1 = 1.
        return "change_plugins " + QByteArray::number((on ? 2 : 0) | (pluginMask & 1));
    case FeatureAudioS2M:
        return "set_audio_s2m " + QByteArray::number(on ? 1 : 0);
    default:
        return "set_su " + QByteArray::number(on ? 1 : 0);
    }
}

FeatureOpenDialog::FeatureOpenDialog(int kind, bool on, QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)

{
    const double s = gScale;
    const FeatureTexts texts = featureTexts(kind);
    setFixedWidth(int(516 * s));
    setFrameTitle(tr(texts.title));

    m_description = new QLabel(tr(texts.description), m_contentWidget);
    m_description->setFixedWidth(int(452 * s));
    m_description->setWordWrap(true);
    m_status = new QLabel(tr(texts.status), m_contentWidget);
    m_switch = new QPushButton(m_contentWidget);
    m_switch->setObjectName(QStringLiteral("Rode_Switch_Large"));
    m_switch->setCheckable(true);
    m_switch->setChecked(on);
    m_switch->setFixedSize(int(40 * s), int(18 * s));
    m_stateLabel = new QLabel(on ? tr("Lb_Switch_On") : tr("Lb_Switch_Off"), m_contentWidget);
    m_ok = new QPushButton(tr("Btn_OK"), m_contentWidget);
    m_ok->setObjectName(QStringLiteral("greenButton"));
    m_ok->setFixedSize(int(96 * s), int(30 * s));
    // The switch starts in the opening state, so there is nothing to confirm yet.
    m_ok->setEnabled(false);
    m_cancel = new QPushButton(tr("Btn_Cancel"), m_contentWidget);
    m_cancel->setObjectName(QStringLiteral("normalButton"));
    m_cancel->setFixedSize(int(96 * s), int(30 * s));

    auto *switchRow = new QHBoxLayout;
    switchRow->setContentsMargins(0, 0, 0, 0);
    switchRow->setSpacing(int(5 * s));
    switchRow->addWidget(m_switch);
    switchRow->addWidget(m_stateLabel);
    switchRow->addStretch(1);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(int(4 * s));
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_ok);
    buttonRow->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(int(30 * s), int(20 * s), int(30 * s), int(20 * s));
    layout->setSpacing(0);
    layout->addWidget(m_description);
    layout->addSpacing(int(16 * s));
    layout->addWidget(m_status);
    layout->addSpacing(int(4 * s));
    layout->addLayout(switchRow);
    layout->addSpacing(int(12 * s));
    layout->addLayout(buttonRow);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The opening state is captured by value. Opened with on, a first click enables OK and a
    // second one disables it again. clicked comes from the user only, so a setChecked() from code
    // would leave the label and OK as they are.
    connect(m_switch, &QPushButton::clicked, this, [this, on](bool checked) {
        m_stateLabel->setText(checked ? tr("Lb_Switch_On") : tr("Lb_Switch_Off"));
        m_ok->setEnabled(checked != on);
    });
}
