#pragma once

#include <QString>
#include <QUrl>

// Where the outside-provider login starts, where the provider sends the user
// back, and where the authorisation code is exchanged. The provider returns to
// its start page on the service's own host with the code in the query item
// "code"; an address anywhere else never yields a code.
namespace ThirdPartyCallback {

// Longest authorisation code taken; real ones are a few dozen characters.
constexpr int kMaxCodeLength = 512;

// "/3rd-login-wx.html" (0, WeChat) or "/3rd-login-qq.html" (1, QQ).
QString startPath(int providerType);
// hostAddress + startPath.
QUrl startPage(const QString &hostAddress, int providerType);

// Printable ASCII without spaces, 1 to kMaxCodeLength characters.
bool isValidCode(const QString &code);

// The code of an address the provider page reached, when the address is the
// provider's callback on hostAddress's scheme, host and port and carries a
// valid code (the last "code" item when there are several); empty otherwise.
QString codeFromCallback(const QUrl &url, const QString &hostAddress, int providerType);

// hostAddress + "/3rd-login-wx2-<code>.html" (or qq2), the code percent-encoded.
QUrl exchangeUrl(const QString &hostAddress, int providerType, const QString &code);

} // namespace ThirdPartyCallback
