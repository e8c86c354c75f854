/*
 * Keeps the console's refusal code and turns it into one line for the terminal. record stores the
 * code, line words it, and tell prints it; a code of 0 counts as not refused.
 */
#include "startup/ConsoleRefusal.h"

#include "util/ProgramLogFile.h"

#include <cstdio>

QString ConsoleRefusal::line(const QString &program, const QString &uuid, int rc)
{
    const QString consoleLog = ProgramLogFile::pathFor(QStringLiteral("Marlot"));
    QString why;
    switch (rc) {
    case AlreadyLinked:
        why = QStringLiteral("a window of this phone is already open");
        break;
    case PhoneNotServed:
        why = QStringLiteral("the signed-in account's phone list cannot serve it; the console's window and its log %1 "
                             "say why")
                  .arg(consoleLog);
        break;
    default:
        why = QStringLiteral("see the console's log %1").arg(consoleLog);
        break;
    }
    // Code -2 gives "(code -2): a window of this phone is already open."
    return QStringLiteral("%1: the console refused the window of phone %2 (code %3): %4.")
        .arg(program, uuid)
        .arg(rc)
        .arg(why);
}

void ConsoleRefusal::tell(const QString &program, const QString &uuid)
{
    // The order matters: a call made before any refusal must not use up m_told. The exchange lets
    // exactly one thread through.
    if (!refused() || m_told.exchange(true))
        return;
    const QByteArray text = line(program, uuid, rc()).toLocal8Bit() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
}
