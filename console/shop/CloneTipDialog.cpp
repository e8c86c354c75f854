/*
 * Shows a web help page above a row with a "do not remind" box and a close button. The page
 * address is worked out on each show event rather than at construction, so a changed setting takes
 * effect the next time the dialog appears. The box writes its setting at once, whichever way the
 * dialog is closed.
 */
#include "shop/CloneTipDialog.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "util/DisplayScale.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebPage>
#include <QWebView>

CloneTipDialog::CloneTipDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_ClonePhone"), 1)
{
    setFixedSize(scaledPixels(668), scaledPixels(600));
    m_view = new QWebView(m_contentWidget);
    // Links to other sites stay where they are.
    m_view->page()->setLinkDelegationPolicy(QWebPage::DelegateExternalLinks);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_notAgain = new QCheckBox(tr("Chk_DonotRemind"), m_contentWidget);
    // clicked, unlike toggled, is not emitted by setChecked, so ticking the box from code does not
    // write the setting.
    connect(m_notAgain, &QCheckBox::clicked, this, &CloneTipDialog::onChkClickNotShow);
    auto *close = new QPushButton(tr("Btn_Close"), m_contentWidget);
    close->setObjectName(QStringLiteral("greenButton"));
    close->setFixedSize(scaledPixels(96), scaledPixels(30));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *row = new QHBoxLayout;
    const int margin = scaledPixels(20);
    row->setContentsMargins(margin, margin, margin, margin);
    row->addWidget(m_notAgain, 0, Qt::AlignVCenter);
    row->addStretch();
    row->addWidget(close, 0, Qt::AlignVCenter);
    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch of 1 gives the page all the height that the button row leaves free.
    layout->addWidget(m_view, 1);
    layout->addLayout(row);
}

QUrl CloneTipDialog::helpPageUrl()
{
    const QString configured =
        RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::clone_help_url).toString();
    return QUrl(configured.isEmpty() ? gHostAddress + QStringLiteral("/help/clone.html") : configured);
}

void CloneTipDialog::showEvent(QShowEvent *event)
{
    RodeBaseDialog::showEvent(event);
    m_view->load(helpPageUrl());
}

void CloneTipDialog::onChkClickNotShow()
{
    // The setting says whether to show the tip, hence the inversion: a ticked box stores false.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::showclone, !m_notAgain->isChecked());
}
