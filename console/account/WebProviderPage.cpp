/*
 * Wraps a QWebView so that the login dialog can use it through ProviderPageView alone.
 */
#include "account/WebProviderPage.h"

#include "help/WebViewSetup.h"

#include <QVBoxLayout>
#include <QWebView>

WebProviderPage::WebProviderPage(QWidget *parent)
    : ProviderPageView(parent)
{
    m_view = new QWebView(this);
    prepareWebView(m_view);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    // Passes the engine's signal straight on; the login dialog finds the authorisation code
    // through it.
    connect(m_view, &QWebView::urlChanged, this, &ProviderPageView::urlChanged);
}

void WebProviderPage::load(const QUrl &url)
{
    m_view->load(url);
}

// The login dialog's default page factory; the parent owns the new page.
ProviderPageView *createWebProviderPage(QWidget *parent)
{
    return new WebProviderPage(parent);
}
