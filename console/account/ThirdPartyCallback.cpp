/*
 * Builds the provider's start and exchange addresses and takes the authorisation code out of an
 * address the page has reached. The start page doubles as the expected callback: codeFromCallback
 * compares against startPage, so the two cannot drift apart.
 */
#include "account/ThirdPartyCallback.h"

#include <QUrlQuery>

namespace ThirdPartyCallback {

namespace {
QString providerWord(int providerType)
{
    return providerType == 1 ? QStringLiteral("qq") : QStringLiteral("wx");
}

int effectivePort(const QUrl &url)
{
    const QString scheme = url.scheme();
    // An omitted port counts as the scheme's default, so an https address without a port equals
    // one with 443.
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}
} // namespace

QString startPath(int providerType)
{
    return QStringLiteral("/3rd-login-%1.html").arg(providerWord(providerType));
}

QUrl startPage(const QString &hostAddress, int providerType)
{
    return QUrl(hostAddress + startPath(providerType));
}

bool isValidCode(const QString &code)
{
    if (code.isEmpty() || code.size() > kMaxCodeLength)
        return false;
    for (const QChar c : code) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
    }
    return true;
}

QString codeFromCallback(const QUrl &url, const QString &hostAddress, int providerType)
{
    const QUrl expected = startPage(hostAddress, providerType);
    if (!url.isValid() || url.scheme() != expected.scheme() || url.host() != expected.host()
        || effectivePort(url) != effectivePort(expected) || url.path() != expected.path())
        return QString();
    // Decoding comes before the check: an item holding %20 turns into a space and is refused.
    const QStringList codes = QUrlQuery(url).allQueryItemValues(QStringLiteral("code"), QUrl::FullyDecoded);
    if (codes.isEmpty() || !isValidCode(codes.last()))
        return QString();
    return codes.last();
}

QUrl exchangeUrl(const QString &hostAddress, int providerType, const QString &code)
{
    // The code must stay one piece of the path: a/b becomes a%2Fb, and parsing the address as
    // already encoded keeps it so.
    const QByteArray address = hostAddress.toUtf8() + "/3rd-login-" + providerWord(providerType).toLatin1() + "2-"
        + QUrl::toPercentEncoding(code) + ".html";
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

} // namespace ThirdPartyCallback
