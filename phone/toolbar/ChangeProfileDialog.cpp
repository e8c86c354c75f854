#include "toolbar/ChangeProfileDialog.h"

#include "channels/GuestCommands.h"
#include "config/DevodGlobals.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ChangeProfileDialog::ChangeProfileDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
    const double s = gScale;
    setFrameTitle(tr("Title_ChangeProfile"));
    setFixedWidth(int(420 * s));
    auto *text = new QLabel(tr("Tips_AreYouSureToNewPhone"), m_contentWidget);
    text->setWordWrap(true);
    m_ok = new QPushButton(tr("Btn_OK"), m_contentWidget);
    m_ok->setObjectName(QStringLiteral("greenButton"));
    m_ok->setFixedSize(int(96 * s), int(30 * s));
    auto *cancel = new QPushButton(tr("Btn_Cancel"), m_contentWidget);
    cancel->setObjectName(QStringLiteral("normalButton"));
    cancel->setFixedSize(int(96 * s), int(30 * s));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(int(4 * s));
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(int(30 * s), int(20 * s), int(30 * s), int(20 * s));
    layout->setSpacing(int(16 * s));
    layout->addWidget(text);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &ChangeProfileDialog::onOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QByteArray ChangeProfileDialog::changeCommand()
{
    return QByteArrayLiteral("change_profile");
}

void ChangeProfileDialog::onOk()
{
    sendHostCmd(changeCommand().constData(), nullptr, true);
    accept();
    emit sigCloseApp();
}
