#pragma once

#include "devod_global.h"

#include <QObject>

class QUrl;

// Hands links and files to the desktop's opener (xdg-open) as a program of
// its own that starts with the descriptor limit and file creation mask this
// program was given (DetachedProcess): Qt's own opener would hand the
// browser, and everything it starts in turn, the limit this program raised
// for itself and the mask it narrowed for its own files. Every program that
// opens links installs it at start.
class DEVOD_EXPORT LinkOpener : public QObject
{
    Q_OBJECT
public:
    // From now on QDesktopServices::openUrl sends web, mail, file and "about"
    // links here; needs the application object, which owns the opener.
    static void install();

public slots:
    // False when the link is no link or no opener could be started.
    bool open(const QUrl &url);

private:
    using QObject::QObject;
};
