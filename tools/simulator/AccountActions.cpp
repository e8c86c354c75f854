/*
 * Answers the account-management actions and plays both outside sign-in providers. The start page
 * makes up a code, the exchange page turns it into a token and openid, and thirdpartylogin or
 * bindthirdparty accepts these by rebuilding the same strings, so no issued code or token is
 * stored. Bindings and the phone number live in the account's info object, which the handlers
 * change in place. Each handler makes its checks before its first write, so a refused request
 * changes nothing.
 */
#include "AccountActions.h"

#include "SimulatorRouter.h"

#include <QRegularExpression>
#include <QUuid>

namespace {
const QString kAccountActionsPath = QStringLiteral("/account.php");

// Result codes of the service that these actions answer with.
constexpr int kInvalidSmsCode = -8;
// Answers a provider login that does not check out, and also the unbinding of a provider that is
// unknown or not bound.
constexpr int kBindThirdPartyFailed = -28;

// The pattern is anchored, so the whole text must be digits: "1234" passes, while "123",
// "123456789" and "12 34" do not. An absent code fails too if it reads as empty.
bool isSmsCode(const QString &code)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4,8}")));
    return digits.match(code).hasMatch() && code != QLatin1String("000000");
}

// Looks at the length and the leading "1" only; the other ten characters are not examined.
bool isPhoneNumber(const QString &text)
{
    return text.size() == 11 && text.startsWith(QLatin1Char('1'));
}

bool isProvider(const QString &word)
{
    return word == QLatin1String("wx") || word == QLatin1String("qq");
}

// For "wx" this gives "sim-wx-openid". The exchange page and the login check both call it, so a
// change here keeps them in step.
QString openidOf(const QString &provider)
{
    return QStringLiteral("sim-%1-openid").arg(provider);
}

// What follows the prefix is the code that was exchanged. The check compares the prefix alone,
// because issued codes are not remembered.
QString tokenPrefix(const QString &provider)
{
    return QStringLiteral("sim-%1-token-").arg(provider);
}

// The provider's token and openid as the exchange page handed them out.
bool isProviderLogin(const QString &provider, const QString &token, const QString &openid)
{
    // The provider word has to be checked as well: the other two tests build their expected
    // strings from it, so a made-up provider "x" with "sim-x-token-1" and "sim-x-openid" would
    // otherwise match.
    return isProvider(provider) && token.startsWith(tokenPrefix(provider)) && openid == openidOf(provider);
}

// Gives "boundwx" or "boundqq", the key in the account's info object.
QString boundKey(const QString &provider)
{
    return QStringLiteral("bound") + provider;
}

// A key that was never set reads as an empty string and so counts as not bound.
bool isBound(const SimulatorData &data, const QString &provider)
{
    return data.account().info.value(boundKey(provider)).toString() == QLatin1String("1");
}

void setBound(SimulatorData &data, const QString &provider, bool bound)
{
    data.account().info.insert(boundKey(provider), bound ? QStringLiteral("1") : QStringLiteral("0"));
}

// Shared by both ways thirdpartylogin can succeed: a provider bound before and one bound just now.
// It reads the tokens at the time of the call, so it carries the current ones.
QJsonObject accountLoginReply(const SimulatorData &data)
{
    const SimulatorData::Account &account = data.account();
    return QJsonObject{{"rc", 0},
                       {"newaccount", "0"},
                       {"data", QJsonObject{{"username", account.username},
                                            {"usertoken", account.usertoken},
                                            {"accesstoken", account.accesstoken}}}};
}

// An empty refreshTo leaves the page without a refresh. The title, body and address are escaped
// here, so callers pass plain text; the "&" in an address becomes "&amp;" in the attribute.
SimulatorReply htmlPage(const QString &title, const QString &body, const QString &refreshTo = QString())
{
    SimulatorReply reply;
    reply.contentType = "text/html; charset=utf-8";
    QString head = QStringLiteral("<title>%1</title>").arg(title.toHtmlEscaped());
    if (!refreshTo.isEmpty())
        head += QStringLiteral("<meta http-equiv=\"refresh\" content=\"1; url=%1\">").arg(refreshTo.toHtmlEscaped());
    // Both values go into one arg call, which fills the places in a single pass. With chained
    // calls, a "%2" inside the head would be taken for a place of its own.
    reply.body = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">%1</head><body><p>%2</p></body></html>")
                     .arg(head, body.toHtmlEscaped())
                     .toUtf8();
    return reply;
}
} // namespace

void registerAccountActions(SimulatorRouter *router)
{
    // Needs two codes, one as oldcode and one as smscode; either one failing gives the same result
    // code.
    router->addAction(kAccountActionsPath, QStringLiteral("rebindphone"),
                      SimulatorRouter::withSession([](SimulatorData &data, const SimulatorRequest &request) {
                          if (!isSmsCode(request.value(QStringLiteral("oldcode")))
                              || !isSmsCode(request.value(QStringLiteral("smscode"))))
                              return SimulatorReply::rcObject(kInvalidSmsCode);
                          const QString phone = request.value(QStringLiteral("phonenumber"));
                          if (!isPhoneNumber(phone))
                              return SimulatorReply::rcObject(SimulatorRouter::kArgumentInvalid);
                          data.account().info.insert(QStringLiteral("phonenumber"), phone);
                          // Changing the phone can also drop provider bindings: "all" clears both,
                          // "qq" or "wx" clears that one, and another or absent value leaves them
                          // as they are.
                          const QString remove = request.value(QStringLiteral("thirdlogintype"));
                          if (remove == QLatin1String("all") || remove == QLatin1String("qq"))
                              setBound(data, QStringLiteral("qq"), false);
                          if (remove == QLatin1String("all") || remove == QLatin1String("wx"))
                              setBound(data, QStringLiteral("wx"), false);
                          return SimulatorReply::rcObject(0);
                      }));

    router->addAction(kAccountActionsPath, QStringLiteral("destroyaccount"),
                      SimulatorRouter::withSession([](SimulatorData &data, const SimulatorRequest &request) {
                          // Only the user token is replaced. The account record stays in place
                          // with its info, bindings and children.
                          if (!isSmsCode(request.value(QStringLiteral("smscode"))))
                              return SimulatorReply::rcObject(kInvalidSmsCode);
                          // Every session of the account ends; nobody knows the new token.
                          data.account().usertoken = QUuid::createUuid().toString(QUuid::WithoutBraces);
                          return SimulatorReply::rcObject(0);
                      }));

    router->addAction(kAccountActionsPath, QStringLiteral("unbindthirdparty"),
                      SimulatorRouter::withSession([](SimulatorData &data, const SimulatorRequest &request) {
                          if (!isSmsCode(request.value(QStringLiteral("smscode"))))
                              return SimulatorReply::rcObject(kInvalidSmsCode);
                          const QString provider = request.value(QStringLiteral("thirdlogintype"));
                          // Unbinding the same provider twice fails the second time, as it is no
                          // longer bound.
                          if (!isProvider(provider) || !isBound(data, provider))
                              return SimulatorReply::rcObject(kBindThirdPartyFailed);
                          setBound(data, provider, false);
                          return SimulatorReply::rcObject(0);
                      }));

    router->addAction(kAccountActionsPath, QStringLiteral("bindthirdparty"),
                      SimulatorRouter::withSession([](SimulatorData &data, const SimulatorRequest &request) {
                          // The order of the checks decides which code a request with several
                          // faults gets: the provider login comes first, then the SMS code, then
                          // the phone number.
                          const QString provider = request.value(QStringLiteral("thirdlogintype"));
                          if (!isProviderLogin(provider, request.value(QStringLiteral("thirdaccesstoken")),
                                               request.value(QStringLiteral("openid"))))
                              return SimulatorReply::rcObject(kBindThirdPartyFailed);
                          if (!isSmsCode(request.value(QStringLiteral("smscode"))))
                              return SimulatorReply::rcObject(kInvalidSmsCode);
                          // The number must equal the one stored in the account; binding does not
                          // change it.
                          if (request.value(QStringLiteral("phonenumber"))
                              != data.account().info.value(QStringLiteral("phonenumber")).toString())
                              return SimulatorReply::rcObject(SimulatorRouter::kArgumentInvalid);
                          setBound(data, provider, true);
                          return SimulatorReply::rcObject(0);
                      }));

    // Its "accesstoken" is the provider's token, not a session.
    router->addAction(kAccountActionsPath, QStringLiteral("thirdpartylogin"),
                      [](SimulatorData &data, const SimulatorRequest &request) {
                          const QString provider = request.value(QStringLiteral("thirdlogintype"));
                          if (!isProviderLogin(provider, request.value(QStringLiteral("accesstoken")),
                                               request.value(QStringLiteral("openid"))))
                              return SimulatorReply::rcObject(SimulatorRouter::kArgumentInvalid);
                          // A bound provider needs neither phone number nor SMS code; this test
                          // has to come before those checks.
                          if (isBound(data, provider))
                              return accountLoginReply(data);
                          const QString phone = request.value(QStringLiteral("phonenumber"));
                          // First half of a two-step login: without a phone number the reply only
                          // reports a new account and nothing is bound. The same login sent again
                          // with a number and code completes it.
                          if (phone.isEmpty())
                              return QJsonObject{{"rc", 0}, {"newaccount", "1"}};
                          if (!isPhoneNumber(phone))
                              return SimulatorReply::rcObject(SimulatorRouter::kArgumentInvalid);
                          if (!isSmsCode(request.value(QStringLiteral("smscode"))))
                              return SimulatorReply::rcObject(kInvalidSmsCode);
                          // One account only: the new provider account joins the demo account.
                          setBound(data, provider, true);
                          return accountLoginReply(data);
                      });

    // One address serves two visits. Without a code the page refreshes to itself after one second
    // with a fresh code; with one it shows the closing text, which ends the loop.
    router->addPage(QStringLiteral("/3rd-login-(wx|qq)\\.html"),
                    [](SimulatorData &, const SimulatorRequest &request, const QRegularExpressionMatch &match) {
                        if (!request.queryValue(QStringLiteral("code")).isEmpty())
                            return htmlPage(QStringLiteral("Signed in"),
                                            QStringLiteral("Signed in; this window closes by itself."));
                        // Id128 gives 32 hex digits without braces or hyphens, so the code fits
                        // into an address unescaped.
                        const QString code = QUuid::createUuid().toString(QUuid::Id128);
                        return htmlPage(QStringLiteral("Simulated provider"),
                                        QStringLiteral("Simulated %1 provider: agreeing for the demo user...")
                                            .arg(match.captured(1)),
                                        QStringLiteral("/3rd-login-%1.html?code=%2&state=sim")
                                            .arg(match.captured(1), code));
                    });

    // The code is part of the path: "/3rd-login-wx2-abc.html" answers the token "sim-wx-token-abc"
    // and the openid "sim-wx-openid", the pair isProviderLogin accepts.
    router->addPage(QStringLiteral("/3rd-login-(wx|qq)2-(.+)\\.html"),
                    [](SimulatorData &, const SimulatorRequest &, const QRegularExpressionMatch &match) {
                        const QString provider = match.captured(1);
                        return SimulatorReply::json(QJsonObject{{"access_token", tokenPrefix(provider) + match.captured(2)},
                                                                {"openid", openidOf(provider)}});
                    });
}
