#pragma once

#include "redeem/RedeemRequests.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>

class QNetworkReply;

// The second check a redeem page makes of the codes its own check refused:
// whether they are the other page's codes, so their chips can say where they
// go. The page's own check has answered already, so a refusal here leaves
// the chips as that check showed them.
class RedeemKindCheck : public QObject
{
    Q_OBJECT
public:
    // subject: the other page's (RedeemRequests::kSubjectRenew or kSubjectBuyNew).
    RedeemKindCheck(const QString &subject, QObject *parent);

    // Asks about codes; with none, ends at once.
    void start(const QStringList &codes);

signals:
    // What the service said of the codes.
    void answered(const QList<RedeemCheckEntry> &entries);
    // Once the check is over, answered or not, and will not be asked again.
    void ended();

private:
    void ask();
    void onFinished(QNetworkReply *reply);

    const QString m_subject;
    QStringList m_codes;
    int m_lost = 0;
    QNetworkAccessManager m_manager;
};
