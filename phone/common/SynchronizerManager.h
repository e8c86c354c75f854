#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The writer of the input synchronisation: which phone this window leads a
// synchronisation for. Writing the records into the shared ring comes with the
// synchronisation writer; here it only keeps the id the start parameters give.
class SynchronizerManager : public QObject
{
    Q_OBJECT
public:
    static SynchronizerManager *getInstance();

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // Starts leading a synchronisation under the id.
    void startSync(const QString &id);
    bool isSyncRunning() const { return m_running; }
    bool isSyncOpen() const { return m_running; }
    // A record for the synchronised phones (3 host command, 4 guest command);
    // nothing is written until the synchronisation writer exists.
    void send(int type, const QByteArray &payload);

private:
    SynchronizerManager() = default;
    QString m_name;
    bool m_running = false;
};
