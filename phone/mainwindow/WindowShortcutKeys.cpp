/*
 * Turns records of the shortcut table into key texts and those into Qt key sequences, with an
 * empty text meaning no key.
 */
#include "mainwindow/WindowShortcutKeys.h"

QString windowShortcutText(const ShortCutsKey &record)
{
    if (record.enabledKey.isEmpty() || record.sequenceKey.isEmpty() || !record.enabled)
        return QString();
    QString text = record.sequence.isEmpty() ? record.defaultSequence : record.sequence;
    // The table's "Ctrl + F1" becomes "Ctrl+F1"; spaces elsewhere in the text stay.
    return text.replace(QStringLiteral(" + "), QStringLiteral("+"));
}

QString scriptShortcutText(const ShortCutsManager &table, ShortCutsManager::ShortCutIndex index)
{
    return table.getShortCutSequcenWithDefault(index).remove(QLatin1Char(' '));
}

QString exitFullScreenText(const ShortCutsManager &table)
{
    return table.checkConflicts(QStringLiteral("Esc"), -1) ? QString() : QStringLiteral("Esc");
}

QKeySequence shortcutSequence(const QString &text)
{
    // An empty text makes an empty sequence, which clears a shortcut's key.
    return QKeySequence(text, QKeySequence::PortableText);
}
