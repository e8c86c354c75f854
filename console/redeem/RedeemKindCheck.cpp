/*
 * Asks the service about a list of codes under one subject and reports by signals: start posts the
 * request, and onFinished emits answered when the reply could be read, then ended.
 */
#include "redeem/RedeemKindCheck.h"

#include "redeem/RedeemReply.h"

#include <QJsonArray>
#include <QNetworkReply>

RedeemKindCheck::RedeemKindCheck(const QString &subject, QObject *parent)
    : QObject(parent)
    , m_subject(subject)
{
    connect(&m_manager, &QNetworkAccessManager::finished, this, &RedeemKindCheck::onFinished);
}

void RedeemKindCheck::start(const QStringList &codes)
{
    m_codes = codes;
    if (m_codes.isEmpty())
        emit ended();
    else
        ask();
}

void RedeemKindCheck::ask()
{
    RedeemRequests::post(&m_manager, RedeemRequests::checkParams(m_subject, m_codes));
}

void RedeemKindCheck::onFinished(QNetworkReply *reply)
{
    QJsonObject object;
    bool askedAgain = false;
    const bool read = readServiceReply(reply, m_lost, [this, &askedAgain] {
        askedAgain = true;
        ask();
    }, nullptr, &object);
    if (read)
        emit answered(RedeemRequests::readCheck(object.value(QLatin1String("data")).toArray()));
    // A repeated question brings a reply of its own, so ended is left to that later run.
    if (!askedAgain)
        emit ended();
}
