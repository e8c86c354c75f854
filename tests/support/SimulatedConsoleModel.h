#pragma once

// For console tests that link the simulator: header only, so the support
// library itself needs neither.

#include "SimulatorData.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"

#include <QJsonDocument>

// The simulated account and its phone list as the service sends them after a
// login, handed to the console's own readers. The caller waits until the model
// holds a phone before it uses it.
inline void loadSimulatedConsoleModel(const SimulatorData &data)
{
    UserManager *user = UserManager::getInstance();
    user->username = data.account().username;
    user->storeAccountInfo(data.account().info, true);
    PhoneManager *phones = PhoneManager::getInstance();
    phones->reloadPackage(QString::fromUtf8(QJsonDocument(data.moduleList()).toJson()));
    phones->reloadConfig(QString::fromUtf8(QJsonDocument(data.guestList()).toJson()), true);
}
