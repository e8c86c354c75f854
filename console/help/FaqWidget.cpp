#include "help/FaqWidget.h"

#include "config/DevodGlobals.h"
#include "help/WebViewSetup.h"

#include <QLabel>
#include <QStackedLayout>
#include <QWebView>

QUrl FaqWidget::defaultPageUrl()
{
    return QUrl(QStringLiteral("https://www.ravadur.example/help/faq.html"));
}

FaqWidget::FaqWidget(QWidget *parent)
    : QWidget(parent)
    , m_pageUrl(defaultPageUrl())
{
    m_webView = new QWebView(this);
    prepareWebView(m_webView);
    m_webView->setZoomFactor(gScale);
    m_offline = new QLabel(tr("Lb_HelpNeedsNetwork"), this);
    m_offline->setObjectName(QStringLiteral("faq_offline"));
    m_offline->setAlignment(Qt::AlignCenter);
    m_offline->setWordWrap(true);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_webView);
    m_stack->addWidget(m_offline);
    // The engine's own error page speaks of hosts and error numbers; the user
    // learns that help needs the network.
    connect(m_webView, &QWebView::loadStarted, this, [this] { m_stack->setCurrentWidget(m_webView); });
    connect(m_webView, &QWebView::loadFinished, this,
            [this](bool ok) { m_stack->setCurrentWidget(ok ? static_cast<QWidget *>(m_webView) : m_offline); });
}

FaqWidget::~FaqWidget()
{
    // A view destroyed mid-load reports the load's end: not to a page already gone.
    m_webView->disconnect(this);
}

void FaqWidget::setPageUrl(const QUrl &url)
{
    m_pageUrl = url;
}

void FaqWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_webView->load(m_pageUrl);
}
