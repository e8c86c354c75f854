#pragma once

#include <QJsonObject>
#include <QString>

// What a login leaves behind on this machine: the account record, the
// login-type and auto-login preferences and the current-account rows of
// Config.db. The rows keep the user token in their password column and the
// access token in their token column.
namespace LoginAccountStore {
// The token column of the current main-account and child-account rows.
QString currentUserToken();
QString currentChildToken();

// Rewrite the current row with its own values and a new save flag.
void setCurrentUserSave(bool save);
void setCurrentChildSave(bool save);

// After a successful login: autologin, lastlogintype (0 main, 1 child), the
// account record's user name and tokens from the reply's data, and the current
// row with the save flag it had.
void storeMainLogin(const QString &phone, const QJsonObject &data, bool autoLogin);
void storeChildLogin(const QString &name, const QJsonObject &data, bool autoLogin);
} // namespace LoginAccountStore
