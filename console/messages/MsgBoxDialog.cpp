#include "messages/MsgBoxDialog.h"

#include "config/RodeResourceConfig.h"
#include "help/WebViewSetup.h"
#include "messages/MsgBoxData.h"
#include "messages/MsgHtml.h"
#include "messages/MsgListWidget.h"
#include "shell/ConsoleUtils.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>

MsgBoxDialog::MsgBoxDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_MessageBox"), 1)
{
    setObjectName(QStringLiteral("msgbox"));
    setEnableDragBody(true);
    m_contentWidget->setFixedSize(scaledPixels(700), scaledPixels(410));
    auto *layout = new QHBoxLayout(m_contentWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_listStack = new QStackedWidget(m_contentWidget);
    m_list = new MsgListWidget(m_listStack);
    m_list->setFixedSize(scaledPixels(250), scaledPixels(410));
    auto *empty = new QLabel(tr("Lb_No_Messages"), m_listStack);
    empty->setObjectName(QStringLiteral("MsgBlankLabel"));
    empty->setAlignment(Qt::AlignCenter);
    m_emptyPage = empty;
    m_listStack->addWidget(m_list);
    m_listStack->addWidget(m_emptyPage);
    m_listStack->setCurrentWidget(m_emptyPage);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    m_contentStack = new QStackedWidget(m_contentWidget);
    m_webView = new QWebView(m_contentStack);
    m_webView->setObjectName(QStringLiteral("MsgWebView"));
    prepareWebView(m_webView);
    // A message is the service's text: it runs nothing.
    m_webView->settings()->setAttribute(QWebSettings::JavascriptEnabled, false);
    disconnect(m_webView, &QWebView::linkClicked, nullptr, nullptr);
    connect(m_webView, &QWebView::linkClicked, this, &MsgBoxDialog::sltLinkClicked);
    m_blankView = new QFrame(m_contentStack);
    m_blankView->setObjectName(QStringLiteral("MsgBlankView"));
    m_contentStack->addWidget(m_webView);
    m_contentStack->addWidget(m_blankView);
    m_contentStack->setCurrentWidget(m_blankView);
    auto *bottom = new QWidget(m_contentWidget);
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, scaledPixels(40), scaledPixels(20));
    bottomLayout->addStretch(10);
    m_deleteButton = new QPushButton(tr("ToolTip_Delete"), bottom);
    m_deleteButton->setObjectName(QStringLiteral("normalButton"));
    m_deleteButton->setFixedSize(scaledPixels(96), scaledPixels(30));
    m_deleteButton->hide();
    bottomLayout->addWidget(m_deleteButton);
    right->addWidget(m_contentStack, 10);
    right->addWidget(bottom);
    layout->addWidget(m_listStack);
    layout->addLayout(right);

    connect(m_list, &MsgListWidget::sigOpenMsg, this, [this](MsgInfo info) {
        m_currentMsg = info;
        showItemMessage(info);
    });
    connect(m_deleteButton, &QPushButton::clicked, this, &MsgBoxDialog::onDeleteClicked);
}

MsgBoxDialog::~MsgBoxDialog() = default;

QString MsgBoxDialog::buildHtml(const MsgInfo &info)
{
    return MsgHtml::buildHtml(info, tr("Btn_SeeDetails"), tr("Btn_InstallNow"));
}

void MsgBoxDialog::reloadMessages()
{
    m_list->clear();
    QList<MsgInfo> messages;
    MsgBoxData::getInstance()->getBoxMessages(messages);
    m_list->setMessages(messages);
    m_webView->setUrl(QUrl(QStringLiteral("about:blank")));
    m_deleteButton->hide();
    m_listStack->setCurrentWidget(messages.isEmpty() ? m_emptyPage : static_cast<QWidget *>(m_list));
    m_contentStack->setCurrentWidget(m_blankView);
}

void MsgBoxDialog::showItemMessage(const MsgInfo &info)
{
    const QString html = buildHtml(info);
    m_contentStack->setCurrentWidget(m_webView);
    m_webView->setHtml(html, QUrl());
    m_deleteButton->show();
    MsgBoxData::getInstance()->setMsgRead(info);
    if (!MsgBoxData::getInstance()->hasUnreadNotice())
        emit allMsgRead();
}

void MsgBoxDialog::sltLinkClicked(const QUrl &url)
{
    const QString address = url.toString();
    switch (MsgHtml::linkTarget(address)) {
    case 1:
        openExternalLink(url);
        break;
    case 2:
        openLinkUrl(address);
        break;
    default:
        break;
    }
}

void MsgBoxDialog::onDeleteClicked()
{
    if (m_currentMsg.newsid.isEmpty())
        return;
    MsgBoxData::getInstance()->setDelMsgFlag(m_currentMsg.newsid);
    reloadMessages();
    m_currentMsg = MsgInfo();
}

bool MsgBoxDialog::isDeleteShown() const
{
    return !m_deleteButton->isHidden();
}

bool MsgBoxDialog::isEmptyPageShown() const
{
    return m_listStack->currentWidget() == m_emptyPage;
}

void MsgBoxDialog::paintEvent(QPaintEvent *event)
{
    RodeBaseDialog::paintEvent(event);
    QPainter painter(this);
    RodeResourceConfig *theme = RodeResourceConfig::getInstance();
    const int m = 1;
    const int listWidth = scaledPixels(250);
    painter.fillRect(QRect(QPoint(m, m), QPoint(m + listWidth - 1, height() - 1 - m)),
                     getColor(theme->getConfig("QssColor", "t2_color").toString()));
    painter.fillRect(QRect(listWidth + m, m, width() - listWidth - 2 * m, height() - 1 - m - m + 1),
                     getColor(theme->getConfig("QssColor", "t1_color").toString()));
}
