#include "messages/MsgBoxData.h"

#include "config/DevodGlobals.h"
#include "phone_model/UserManager.h"
#include "shell/ServiceResultCodes.h"
#include "storage/ConfigDBManager.h"
#include "util/NetworkAccessManagerThread.h"
#include "util/OwnerThread.h"
#include "util/SharedHelpers.h"
#include "web_api/WebApiReply.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QUrlQuery>

namespace {
const QString kFilterFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kPickFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
constexpr qint64 kDayMsecs = 86399999;

QDateTime parse(const QString &text, const QString &format)
{
    return QDateTime::fromString(text, format);
}

int decimal(const QJsonValue &value)
{
    bool ok = false;
    const int number = value.toString().toInt(&ok, 10);
    return ok ? number : 0;
}

// Active, started and not yet ended.
bool inPeriod(const MsgInfo &m, const QDateTime &now, const QString &format)
{
    const QDateTime start = parse(m.datetime, format);
    const QDateTime end = parse(m.enddate, format);
    return m.status && start.isValid() && start <= now && end.isValid() && end > now;
}
} // namespace

MsgBoxData *MsgBoxData::getInstance()
{
    static MsgBoxData *instance = new MsgBoxData;
    return instance;
}

MsgBoxData::MsgBoxData() = default;

void MsgBoxData::initMsgBoxData()
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    const QString user = UserManager::getInstance()->username;
    const quint64 generation = m_generation;
    // Config.db's connection belongs to this thread: read it here, after
    // the request is out.
    QMetaObject::invokeMethod(
        this,
        [this, user, generation] {
            if (generation != m_generation)
                return;
            QList<MsgInfo> list;
            ConfigDBManager::getConfigManager()->getLocalMsgInfo(list, user);
            applyLocal(list);
        },
        Qt::QueuedConnection);

    QUrlQuery query;
    query.addQueryItem(QStringLiteral("channel"), getChannel());
    query.addQueryItem(QStringLiteral("username"), user);
    // The web API knows the user by the user token, under this key.
    query.addQueryItem(QStringLiteral("accesstoken"), UserManager::getInstance()->usertoken);
    query.addQueryItem(QStringLiteral("hver"), QStringLiteral("1.6.7"));
    query.addQueryItem(QStringLiteral("system"), QStringLiteral("windows"));
    QUrl url(gHostAddress + gHostApiVersion + QStringLiteral("/messagebox.php"));
    url.setQuery(query);
    auto *request = new NetworkAccessManagerThread(url, true, nullptr);
    connect(request, &NetworkAccessManagerThread::requestFinished, this, [this, generation](QNetworkReply *reply) {
        if (generation == m_generation)
            onReply(reply);
    });
    request->start();
}

void MsgBoxData::onReply(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return;
    applyReply(reply->readAll());
}

bool MsgBoxData::applyReply(const QByteArray &body)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    if (body.isEmpty())
        return false;
    const WebApiReply reply = WebApiReply::parse(body);
    if (!reply.isObject())
        return false;
    if (!reply.isSuccess()) {
        checkSessionError(reply.rc());
        return false;
    }
    m_serverMsgs = parseMessages(reply.data().toArray());
    m_replyWaiting = true;
    announceWhenReady();
    return true;
}

QList<MsgInfo> MsgBoxData::parseMessages(const QJsonArray &data)
{
    QList<MsgInfo> messages;
    for (const QJsonValue &value : data) {
        const QJsonObject o = value.toObject();
        MsgInfo m;
        m.newsid = o.value(QLatin1String("id")).toString();
        m.title = o.value(QLatin1String("title")).toString();
        m.body = o.value(QLatin1String("body")).toString();
        m.linkurl = o.value(QLatin1String("linkurl")).toString();
        m.datetime = o.value(QLatin1String("date")).toString();
        m.enddate = o.value(QLatin1String("enddate")).toString();
        m.showTimes = decimal(o.value(QLatin1String("showtimes")));
        m.status = decimal(o.value(QLatin1String("status"))) != 0;
        m.displaytime = decimal(o.value(QLatin1String("displayTime")));
        m.hasShown = m.showTimes == 0 ? 999999 : 0;
        messages << m;
    }
    return messages;
}

void MsgBoxData::applyLocal(const QList<MsgInfo> &messages)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    m_localMsgs = messages;
    m_localLoaded = true;
    announceWhenReady();
}

void MsgBoxData::announceWhenReady()
{
    if (!m_localLoaded || !m_replyWaiting)
        return;
    m_replyWaiting = false;
    m_downloaded = true;
    emit emitMsgDataDownloaded();
}

void MsgBoxData::clear()
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    ++m_generation;
    m_downloaded = false;
    m_localLoaded = false;
    m_replyWaiting = false;
    m_pickedIds.clear();
    m_localMsgs.clear();
    m_serverMsgs.clear();
}

bool MsgBoxData::getBoxMessages(QList<MsgInfo> &messages) const
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    messages.clear();
    const QDateTime current = now();
    for (const MsgInfo &m : m_localMsgs) {
        if (m.hasShown == 0 || m.isDeleted || !m.status || m.datetime.isEmpty() || m.enddate.isEmpty())
            continue;
        const QDateTime start = parse(m.datetime, kFilterFormat);
        if (start.isValid() && current >= start)
            messages << m;
    }
    return !messages.isEmpty();
}

bool MsgBoxData::hasUnreadNotice() const
{
    const QDateTime current = now();
    for (const MsgInfo &m : m_localMsgs) {
        if (m.hasShown != 0 && !m.isDeleted && !m.hasRead && inPeriod(m, current, kFilterFormat))
            return true;
    }
    return false;
}

void MsgBoxData::setMsgRead(const MsgInfo &info)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    if (!info.hasRead)
        return;
    ConfigDBManager::getConfigManager()->setMsgRead(info.newsid, UserManager::getInstance()->username);
    for (MsgInfo &m : m_localMsgs) {
        if (m.newsid == info.newsid)
            m.hasRead = true;
    }
    emit localMessagesChanged();
}

void MsgBoxData::setDelMsgFlag(const QString &newsid)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    ConfigDBManager::getConfigManager()->setDelMsgFlag(newsid, UserManager::getInstance()->username);
    for (MsgInfo &m : m_localMsgs) {
        if (m.newsid == newsid)
            m.isDeleted = true;
    }
    emit localMessagesChanged();
}

bool MsgBoxData::getNextNotice(MsgInfo &info)
{
    DEVOD_ASSERT_OWNER_THREAD(this);
    // Before the stored marks are in, every message would look new.
    if (!m_localLoaded)
        return false;
    // A rejected message is passed over and the search goes on with the next.
    QSet<QString> rejected;
    return pickOnce(info, rejected);
}

bool MsgBoxData::pickOnce(MsgInfo &info, QSet<QString> &rejected)
{
    const QDateTime current = now();
    const qint64 nowMsecs = current.toMSecsSinceEpoch();
    for (const MsgInfo &server : qAsConst(m_serverMsgs)) {
        if (rejected.contains(server.newsid))
            continue;
        const MsgInfo *local = nullptr;
        for (const MsgInfo &m : qAsConst(m_localMsgs)) {
            if (m.newsid == server.newsid) {
                local = &m;
                break;
            }
        }
        bool candidate = !m_pickedIds.contains(server.newsid);
        if (!candidate && local) {
            candidate = local->hasShown < local->showTimes && !local->hasRead && !local->isDeleted
                && nowMsecs - m_lastShownTime.value(server.newsid, 0) > kDayMsecs;
        }
        if (!candidate || !inPeriod(server, current, kPickFormat))
            continue;

        m_pickedIds.insert(server.newsid);
        const bool known = local && local->showTimes > local->hasShown && !local->hasRead && !local->isDeleted
            && inPeriod(*local, current, kPickFormat);
        if (local && !known) {
            rejected.insert(server.newsid);
            continue;
        }
        info = server;
        if (known) {
            info.hasShown = local->hasShown + 1;
            info.datetime = local->datetime;
        } else {
            info.hasShown = server.hasShown + 1;
        }
        if (info.hasShown == 1)
            info.datetime = current.toString(kPickFormat);
        m_lastShownTime.insert(info.newsid, nowMsecs);
        bool replaced = false;
        for (MsgInfo &m : m_localMsgs) {
            if (m.newsid == info.newsid) {
                m = info;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            m_localMsgs << info;
        ConfigDBManager::getConfigManager()->updateMsg(info, UserManager::getInstance()->username);
        emit localMessagesChanged();
        return true;
    }
    return false;
}
