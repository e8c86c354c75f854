#pragma once

#include "devod_global.h"

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QWidget;

// The programs' file dialogs. Qt's own dialog (there is no desktop one
// without a platform theme) opens at 640 x 466, too small to read its
// columns: these open it at a size that fits the screen they appear on, with
// the name column taking the room. Same arguments and answers as the static
// functions of QFileDialog; empty when the user cancels.
namespace FileDialogs {

DEVOD_EXPORT QStringList openFileNames(QWidget *parent, const QString &caption, const QString &directory = QString(),
                                       const QString &filter = QString());
DEVOD_EXPORT QString openFileName(QWidget *parent, const QString &caption, const QString &directory = QString(),
                                  const QString &filter = QString());
DEVOD_EXPORT QString saveFileName(QWidget *parent, const QString &caption, const QString &directory = QString(),
                                  const QString &filter = QString());
DEVOD_EXPORT QString existingDirectory(QWidget *parent, const QString &caption, const QString &directory = QString(),
                                       QFileDialog::Options options = QFileDialog::ShowDirsOnly);

// Files to upload: the chooser opens where the last files to upload of this
// run were chosen, or in the user's home folder; never in the working folder,
// which is the program's own.
DEVOD_EXPORT QStringList openUploadFiles(QWidget *parent, const QString &caption);
// The folder such a chooser opens in: the last one used while it is still a
// folder, else home.
DEVOD_EXPORT QString uploadFolderToOpen(const QString &lastUsed, const QString &home);

// The size a dialog opens at on a screen with that available area.
DEVOD_EXPORT QSize openingSize(const QSize &available);
// Sizes the dialog and its detail columns; the functions above call it.
DEVOD_EXPORT void prepare(QFileDialog &dialog);

} // namespace FileDialogs
