#include "help/FaqWidget.h"

#include "config/DevodGlobals.h"
#include "help/WebViewSetup.h"

#include <QVBoxLayout>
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
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_webView);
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
