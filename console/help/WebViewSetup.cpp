/*
 * Configures a web view and sends the links activated in it through a scheme check to the desktop.
 */
#include "help/WebViewSetup.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>
#include <QtDebug>

void prepareWebView(QWebView *view)
{
    QWebSettings *settings = view->settings();
    settings->setAttribute(QWebSettings::PluginsEnabled, false);
    settings->setAttribute(QWebSettings::JavascriptEnabled, true);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    // Without delegation the page would follow links itself and linkClicked would not be emitted.
    view->page()->setLinkDelegationPolicy(QWebPage::DelegateExternalLinks);
    QObject::connect(view, &QWebView::linkClicked, view, [](const QUrl &url) { openExternalLink(url); });
}

bool openExternalLink(const QUrl &url)
{
    // An address without a scheme is refused too, since the empty text matches neither.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        qWarning() << "web view: not opening a link with scheme" << scheme;
        return false;
    }
    return QDesktopServices::openUrl(url);
}
