/*
 * Runs modal file dialogs that open at a readable size. The public choosers pick a file mode and
 * an accept mode and end in runFileDialog, which builds the dialog on the stack, has prepare size
 * it and returns the chosen paths, or an empty list. openUploadFiles adds a remembered folder on
 * top of openFileNames.
 */
#include "widgets/FileDialogs.h"

#include "util/DisplayScale.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QWidget>

namespace FileDialogs {

QSize openingSize(const QSize &available)
{
    // Room for a name column that shows a long file name and three more
    // columns, never past the screen.
    const QSize wanted(scaledPixels(900), scaledPixels(560));
    // Nine tenths of the screen is the cap, and Qt's own size is the floor as far as it fits. With
    // 900 x 560 wanted, an area of 800 x 600 gives 720 x 540, and one of 600 x 400 gives the whole
    // 600 x 400.
    return wanted.boundedTo(available * 9 / 10).expandedTo(QSize(640, 466).boundedTo(available));
}

void prepare(QFileDialog &dialog)
{
    // The parent's screen decides the size, or the primary one when there is no parent; with no
    // screen at all the dialog keeps its own size.
    QScreen *screen = dialog.parentWidget() ? dialog.parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    dialog.resize(openingSize(screen->availableGeometry().size()));
    for (QTreeView *details : dialog.findChildren<QTreeView *>()) {
        QHeaderView *header = details->header();
        if (header->count() < 2)
            continue;
        // The name first; size, kind and date get what they need.
        for (int column = 1; column < header->count(); ++column)
            header->resizeSection(column, scaledPixels(column == header->count() - 1 ? 150 : 100));
        // Half the dialog, but not under the scaled 250. Unscaled, a dialog 900 wide gives the
        // name 450, while three further columns take 100, 100 and 150.
        header->resizeSection(0, qMax(scaledPixels(250), dialog.width() / 2));
    }
}

namespace {
QStringList runFileDialog(QWidget *parent, const QString &caption, const QString &directory, const QString &filter,
                QFileDialog::FileMode mode, QFileDialog::AcceptMode accept, QFileDialog::Options options = {})
{
    QFileDialog dialog(parent, caption, directory, filter);
    dialog.setOptions(options);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    prepare(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QStringList();
    return dialog.selectedFiles();
}
// Where this run's last files to upload came from; GUI thread only.
QString &lastUploadFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString uploadFolderToOpen(const QString &lastUsed, const QString &home)
{
    // Checked at each opening, as the folder may have been removed since it was used.
    if (!lastUsed.isEmpty() && QFileInfo(lastUsed).isDir())
        return lastUsed;
    return home;
}

QStringList openUploadFiles(QWidget *parent, const QString &caption)
{
    const QStringList files
        = openFileNames(parent, caption, uploadFolderToOpen(lastUploadFolder(), QDir::homePath()));
    // A cancelled chooser leaves the remembered folder as it was.
    if (!files.isEmpty())
        lastUploadFolder() = QFileInfo(files.first()).absolutePath();
    return files;
}

QStringList openFileNames(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    return runFileDialog(parent, caption, directory, filter, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen);
}

QString openFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    // A cancel gives an empty list, for which value(0) returns an empty string instead of reading
    // past the end.
    return runFileDialog(parent, caption, directory, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen).value(0);
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    return runFileDialog(parent, caption, directory, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave).value(0);
}

QString existingDirectory(QWidget *parent, const QString &caption, const QString &directory,
                          QFileDialog::Options options)
{
    // ShowDirsOnly is added even when the caller's options leave it out.
    return runFileDialog(parent, caption, directory, QString(), QFileDialog::Directory, QFileDialog::AcceptOpen,
               options | QFileDialog::ShowDirsOnly)
        .value(0);
}

} // namespace FileDialogs
