#pragma once

// For console tests (they link the console core): header only, so the support
// library itself does not need the console.

#include "FakeHttpServer.h"

#include "config/DevodGlobals.h"
#include "phone_model/UserManager.h"

// Points the console's web API at server and signs "alice" in with the tokens
// the fake service's handlers expect.
inline UserManager *signInAlice(const FakeHttpServer &server,
                                const QString &accessToken = QStringLiteral("channel-token"))
{
    gHostAddress = server.baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    UserManager *user = UserManager::getInstance();
    user->username = "alice";
    user->usertoken = "user-token";
    user->accesstoken = accessToken;
    return user;
}
