/*
 * Runs one batch of script uploads at a time. start sets refused names aside and queues the rest;
 * each upload's callback reports to onEnded, which moves the name from the waiting list to the
 * succeeded or failed one. The last answer, or the idle timer, leads to finish, which announces
 * the end. A generation number ties each callback to its batch.
 */
#include "scripts/ScriptImport.h"

#include "scripts/ScriptFilesManager.h"
#include "scripts/ScriptNames.h"

#include <QDebug>
#include <QFileInfo>
#include <QPointer>

ScriptImport::ScriptImport(QObject *parent)
    : QObject(parent)
{
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        m_failed += m_waiting;
        finish();
    });
}

QStringList ScriptImport::refusedNames(const QStringList &paths)
{
    QStringList refused;
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        if (!ScriptNames::isCommandName(name) || !ScriptNames::hasScriptSuffix(name))
            refused << (name.isEmpty() ? path : name);
    }
    return refused;
}

bool ScriptImport::start(const QStringList &paths)
{
    // Callbacks of an earlier batch carry the old number and are ignored from here on.
    ++m_generation;
    m_pending = 0;
    m_waiting.clear();
    m_succeeded.clear();
    m_failed = refusedNames(paths);
    ScriptFilesManager *library = ScriptFilesManager::getInstance();
    const quint32 generation = m_generation;
    QPointer<ScriptImport> self(this);
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        // refusedNames lists a path without a file name by the whole path, hence both checks.
        if (m_failed.contains(name) || m_failed.contains(path))
            continue;
        // Ended runs on the library's thread, the GUI thread.
        const bool queued = library->uploadScript(path, [self, generation, name, path](TransferStatus status,
                                                                                    const QByteArray &answer) {
            qDebug().noquote() << QStringLiteral("importScripts result: %1 %2").arg(path, QString::fromUtf8(answer));
            ScriptFilesManager::getInstance()->loadFilesInfo(false);
            if (self && self->m_generation == generation)
                self->onEnded(name, status == TransferStatus::Done);
        });
        if (queued) {
            ++m_pending;
            m_waiting << name;
        } else {
            m_failed << name;
        }
    }
    if (m_pending == 0) {
        // Queued, so finished arrives after start has returned false.
        QMetaObject::invokeMethod(this, &ScriptImport::finished, Qt::QueuedConnection);
        return false;
    }
    m_idleTimer.start(m_idleMs);
    return true;
}

void ScriptImport::onEnded(const QString &name, bool ok)
{
    // Removes one entry only, so two files of the same name are counted one by one.
    if (!m_waiting.removeOne(name))
        return;
    (ok ? m_succeeded : m_failed) << name;
    --m_pending;
    if (m_pending > 0) {
        // Each answer restarts the idle time.
        m_idleTimer.start(m_idleMs);
        return;
    }
    finish();
}

void ScriptImport::finish()
{
    m_idleTimer.stop();
    m_pending = 0;
    m_waiting.clear();
    ++m_generation;
    emit finished();
}
