#include "platform/LinkOpener.h"

#include "platform/DetachedProcess.h"
#include "util/AccountNameMask.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QUrl>

namespace {
// Every kind of link the programs open; "about" is the macro guide's while it has no page.
const char *const kSchemes[] = { "http", "https", "mailto", "file", "about" };
}

void LinkOpener::install()
{
    auto *opener = new LinkOpener(QCoreApplication::instance());
    for (const char *scheme : kSchemes)
        QDesktopServices::setUrlHandler(QLatin1String(scheme), opener, "open");
}

bool LinkOpener::open(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    if (DetachedProcess::start({ QStringLiteral("xdg-open"), url.toString(QUrl::FullyEncoded) }, QString(), true))
        return true;
    // A service link names the account: the log shows the name as its sign-in lines do.
    qWarning().noquote() << "no desktop opener (xdg-open) could open" << maskedLink(url);
    return false;
}
