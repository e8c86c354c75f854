#pragma once

#include "devod_global.h"

#include <QString>
#include <QStringList>

// Start-menu entries of the desktop: XDG ".desktop" files. The system's are
// used unless a test puts its own in place (it stays owned by the test).
class DEVOD_EXPORT DesktopEntries
{
public:
    struct Entry
    {
        // The file's name without ".desktop".
        QString id;
        QString name;
        QString comment;
        // The program and its arguments, as they are to arrive.
        QStringList command;
        // An absolute picture path.
        QString icon;
        // The folder the entry belongs to; written into the file so that a
        // removal can tell its own entries from another's of the same name.
        QString owner;
    };

    virtual ~DesktopEntries();

    static DesktopEntries *instance();
    static void setInstance(DesktopEntries *entries);

    // Where entries go: the user's own menu, or the menu of every user.
    virtual QString folder(bool systemWide) const = 0;
    // Writes the entry into folder(systemWide); its path, empty on failure.
    virtual QString write(const Entry &entry, bool systemWide) = 0;
    // Removes the file when it is an entry written for owner; anything else
    // there (a link, another's entry) is left alone. True when no entry of
    // owner is left there.
    virtual bool remove(const QString &path, const QString &owner) = 0;

    // The file's text.
    static QString text(const Entry &entry);
    // The Exec value: each argument quoted when it needs to be, '%' doubled,
    // then escaped as a string value.
    static QString execValue(const QStringList &command);
    // The owner an entry file names; empty when it names none.
    static QString ownerOf(const QString &text);
};
