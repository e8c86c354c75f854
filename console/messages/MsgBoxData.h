#pragma once

#include "storage/MsgInfo.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>

class QNetworkReply;

// The service's messages for the logged-in account: the stored ones of
// Config.db and the last reply of /messagebox.php. Decides what the message
// box lists, the unread mark, and which notice plays next, counting each
// showing. GUI thread only. A reply is announced only once the stored
// messages are in, so a pick never overwrites stored read or deleted marks.
class MsgBoxData : public QObject
{
    Q_OBJECT
public:
    static MsgBoxData *getInstance();

    void initMsgBoxData();
    bool isDownloaded() const { return m_downloaded; }
    void clear();
    bool getBoxMessages(QList<MsgInfo> &messages) const;
    bool hasUnreadNotice() const;
    void setMsgRead(const MsgInfo &info);
    void setDelMsgFlag(const QString &newsid);
    bool getNextNotice(MsgInfo &info);

    // The reply of /messagebox.php; false when it changed nothing.
    bool applyReply(const QByteArray &body);
    // The stored messages as read from Config.db.
    void applyLocal(const QList<MsgInfo> &messages);
    static QList<MsgInfo> parseMessages(const QJsonArray &data);

    // Tests set the clock.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    const QList<MsgInfo> &localMessages() const { return m_localMsgs; }
    const QList<MsgInfo> &serverMessages() const { return m_serverMsgs; }

signals:
    void emitMsgDataDownloaded();
    // A notice was first shown, read or deleted: the unread mark may change.
    // New messages reach the stored list only when picked, after the
    // download was announced.
    void localMessagesChanged();

private:
    MsgBoxData();
    void onReply(QNetworkReply *reply);
    void announceWhenReady();
    QDateTime now() const { return m_clock(); }
    bool pickOnce(MsgInfo &info, QSet<QString> &rejected);

    QList<MsgInfo> m_localMsgs;
    QList<MsgInfo> m_serverMsgs;
    QSet<QString> m_pickedIds;
    bool m_downloaded = false;
    QHash<QString, qint64> m_lastShownTime;
    bool m_localLoaded = false;
    bool m_replyWaiting = false;
    quint64 m_generation = 0;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
