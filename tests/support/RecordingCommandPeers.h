#pragma once

// For console tests (they link the console core): header only, so the support
// library itself does not need the console.

#include "commands/CommandHandlerPeers.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

#include <functional>

// The console as the verbs see it: a phone table, phones that answer each
// line at once through answer() (or keep the reply to the test), and every
// effect written down as one line of text.
class RecordingCommandPeers : public CommandHandlerPeers
{
public:
    bool loggedIn = true;
    QHash<QString, CommandPhone> phones;
    // Set: any uuid that is not empty and holds no line break names a phone.
    bool findsEveryPhone = false;
    // Each line's reply; answered false keeps the callback in kept instead.
    std::function<QByteArray(const QString &uuid, const QByteArray &command, bool *answered)> answer;
    QString systemType = QStringLiteral("1");
    QList<Reply> kept;
    // Each download's pieces, "finish" included; with keepDownloads the
    // callbacks are kept for the test instead.
    QList<QByteArray> download { "finish" };
    bool keepDownloads = false;
    QList<DownloadReply> keptDownloads;
    // Relay ports by uuid; a phone not named gets 0.
    QHash<QString, int> adbPorts;
    ChildSession session { false, QStringLiteral("alice"), QStringLiteral("alice-token") };
    QList<ChildAccountInfo> children;
    // Set: replies go here instead of answer's.
    std::function<void(Reply)> deliver;
    // The service's answer to every web request; with keepWebReplies the
    // callbacks are kept for the test instead.
    QByteArray webReply = QByteArrayLiteral("{\"rc\":0}");
    bool keepWebReplies = false;
    QList<Reply> keptWebReplies;
    // Set: web replies go here instead.
    std::function<void(Reply)> deliverWeb;

    QStringList events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }

    void add(const QString &uuid, int status = 0, int feature = 1 | 4, int deviceType = 1,
             const QString &packageType = QStringLiteral("p1"))
    {
        CommandPhone phone;
        phone.uuid = uuid;
        phone.ip = QStringLiteral("127.0.0.1");
        phone.port = 1000 + phones.size();
        phone.status = status;
        phone.feature = feature;
        phone.deviceType = deviceType;
        phone.module = QStringLiteral("m-") + uuid;
        phone.package.feature_support = -1;
        phone.package.package_type = packageType;
        phones.insert(uuid, phone);
    }

    bool isLoggedIn() override { return loggedIn; }
    QVector<CommandPhone> findPhones(const QStringList &uuids) override
    {
        QVector<CommandPhone> found;
        for (const QString &uuid : uuids) {
            CommandPhone phone = phones.value(uuid);
            // The service's ids are single words: none holds a line break.
            if (findsEveryPhone && !uuid.isEmpty() && !uuid.contains(QLatin1Char('\n'))
                && !uuid.contains(QLatin1Char('\r')))
                phone.uuid = uuid;
            found << phone;
        }
        return found;
    }
    QString deviceInfos() override { return QStringLiteral("a A\nb B\n"); }
    void sendHost(const CommandPhone &phone, const QByteArray &command, Reply reply) override
    {
        send(QStringLiteral("host"), phone, command, std::move(reply));
    }
    void sendGuest(const CommandPhone &phone, const QByteArray &command, Reply reply) override
    {
        send(QStringLiteral("guest"), phone, command, std::move(reply));
    }
    void sendHostForPreview(const CommandPhone &phone, const QByteArray &command, Reply reply) override
    {
        send(QStringLiteral("preview"), phone, command, std::move(reply));
    }
    void downloadFile(const CommandPhone &phone, const QString &path, int kind, DownloadReply reply) override
    {
        record(QStringLiteral("download %1 %2 %3").arg(phone.uuid, path).arg(kind));
        if (keepDownloads) {
            QMutexLocker lock(&m_mutex);
            keptDownloads << reply;
            return;
        }
        for (const QByteArray &piece : download)
            reply(piece);
    }
    void getConfig(const CommandPhone &phone, const QString &group, const QString &key,
                   ConfigReply reply) override
    {
        record(QStringLiteral("config %1 %2/%3").arg(phone.uuid, group, key));
        reply(QJsonValue(systemType));
    }
    void webRequest(const QString &action, const QString &uuid, const QStringList &keys,
                    const QStringList &values, Reply done) override
    {
        record(QStringLiteral("web %1 %2 %3=%4").arg(action, uuid, keys.join(','), values.join(',')));
        if (deliverWeb) {
            deliverWeb(std::move(done));
            return;
        }
        if (keepWebReplies) {
            QMutexLocker lock(&m_mutex);
            keptWebReplies << done;
            return;
        }
        done(webReply);
    }
    void markWaiting(const QString &uuid, int state) override
    {
        record(QStringLiteral("mark %1 %2").arg(uuid).arg(state));
    }
    void quitWindow(const QString &uuid) override { record(QStringLiteral("quit ") + uuid); }
    void refreshItem(const QString &uuid) override { record(QStringLiteral("refresh ") + uuid); }
    void refreshRemoteList() override { record(QStringLiteral("refresh list")); }
    bool setDeviceType(const QString &uuid, int deviceType) override
    {
        record(QStringLiteral("type %1 %2").arg(uuid).arg(deviceType));
        return phones.contains(uuid);
    }

    int enableAdbPort(const QString &uuid) override
    {
        record(QStringLiteral("adb port ") + uuid);
        return adbPorts.value(uuid);
    }
    ChildSession childSession() override { return session; }
    QList<ChildAccountInfo> childAccounts() override { return children; }
    void refreshChildAccounts() override { record(QStringLiteral("refresh children")); }

private:
    void record(const QString &event)
    {
        QMutexLocker lock(&m_mutex);
        m_events << event;
    }
    void send(const QString &road, const CommandPhone &phone, const QByteArray &command, Reply reply)
    {
        record(QStringLiteral("%1 %2 %3").arg(road, phone.uuid, QString::fromUtf8(command)));
        if (deliver && reply) {
            deliver(std::move(reply));
            return;
        }
        bool answered = true;
        const QByteArray text = answer ? answer(phone.uuid, command, &answered) : QByteArray("ok\n");
        if (!reply)
            return;
        if (answered)
            reply(text);
        else
            kept << reply;
    }

    mutable QMutex m_mutex;
    QStringList m_events;
};
