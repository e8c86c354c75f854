/*
 * Checks the size and columns of the file dialogs and which folder an upload chooser starts in.
 * Sizes and the folder choice are tested as plain functions on tables, and the whole path with
 * real modal dialogs. openUploadFiles remembers the folder of the last accepted choice between
 * calls, so the last test depends on its order of calls and on no upload having been chosen
 * earlier in the process.
 */
#include "widgets/FileDialogs.h"

#include "ModalDialogWatch.h"
#include "ScopedEnvironment.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

// The file dialogs open large enough to read, on any screen, and a chooser of
// files to upload opens where the user keeps them.
class TestFileDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(WidgetTestEnv::setUp()); }

    void openingSize_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("size");
        QTest::newRow("large screen") << QSize(1920, 1040) << QSize(900, 560);
        // Nine tenths of 560 is 504, so on a low screen the height gives way, while 900 still fits
        // a width of 1024.
        QTest::newRow("small screen") << QSize(1024, 560) << QSize(900, 504);
        // Never past the screen, and never below Qt's own size while it fits.
        QTest::newRow("tiny screen") << QSize(600, 400) << QSize(600, 400);
    }

    void openingSize()
    {
        QFETCH(QSize, available);
        QFETCH(QSize, size);
        QCOMPARE(FileDialogs::openingSize(available), size);
    }

    // The detail view gives the name column the room, the others what
    // their contents need.
    void preparedDialogShowsItsColumns()
    {
        QFileDialog dialog(nullptr, QStringLiteral("Pick"), QDir::tempPath());
        // A native dialog would have no Qt child widgets in which to find the column view.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        FileDialogs::prepare(dialog);
        QVERIFY(dialog.width() > 640);
        QVERIFY(dialog.height() > 466);
        QTreeView *details = nullptr;
        for (QTreeView *view : dialog.findChildren<QTreeView *>()) {
            // Name, size, type and date make at least four columns; the count tells the detail
            // view from any other tree inside the dialog.
            if (view->header()->count() >= 4)
                details = view;
        }
        QVERIFY(details);
        QHeaderView *header = details->header();
        QVERIFY2(header->sectionSize(0) >= dialog.width() / 2, qPrintable(QString::number(header->sectionSize(0))));
        for (int column = 1; column < header->count(); ++column)
            QVERIFY(header->sectionSize(column) >= 100);
    }

    void uploadFolderToOpen_data()
    {
        QTest::addColumn<QString>("lastUsed");
        QTest::addColumn<bool>("opensLastUsed");
        QTest::newRow("nothing chosen yet") << QString() << false;
        QTest::newRow("a folder") << QStringLiteral("pictures") << true;
        QTest::newRow("a folder since removed") << QStringLiteral("gone") << false;
        QTest::newRow("a file, not a folder") << QStringLiteral("pictures/a.png") << false;
    }

    void uploadFolderToOpen()
    {
        QFETCH(QString, lastUsed);
        QFETCH(bool, opensLastUsed);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("pictures")));
        QFile file(root.filePath(QStringLiteral("pictures/a.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString last = lastUsed.isEmpty() ? QString() : root.filePath(lastUsed);
        // This folder is never created, so the fallback is handed back as given, without a check
        // that it exists.
        const QString home = root.filePath(QStringLiteral("home"));
        QCOMPARE(FileDialogs::uploadFolderToOpen(last, home), opensLastUsed ? last : home);
    }

    // The chooser is given home first, then the folder the files came from.
    void uploadChooserOpensHomeThenTheLastFolder()
    {
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        QVERIFY(QDir(elsewhere.path()).mkpath(QStringLiteral("photos")));
        const QString chosen = elsewhere.filePath(QStringLiteral("photos/p1.jpg"));
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ScopedEnvironment environment;
        // QDir::homePath() reads HOME on Unix, so this decides where home lies for the rest of the
        // test.
        environment.set("HOME", QFile::encodeName(home.path()));
        // The working folder stands for the program's own.
        QVERIFY(QDir::current() != QDir(home.path()));

        QString opened;
        // The handler must be in place before openUploadFiles, which blocks until its dialog
        // closes. It accepts through the QDialog pointer because accept() is public there but
        // protected in QFileDialog. For a dialog that is not a file chooser it returns false and
        // touches nothing.
        auto pick = onModalDialog([&opened, &chosen](QDialog *dialog) {
            auto *chooser = qobject_cast<QFileDialog *>(dialog);
            if (!chooser)
                return false;
            opened = chooser->directory().absolutePath();
            chooser->selectFile(chosen);
            // Through the dialog, as its OK button does.
            dialog->accept();
            return true;
        });
        QCOMPARE(FileDialogs::openUploadFiles(nullptr, QStringLiteral("Pick")), QStringList{chosen});
        QVERIFY(*pick);
        QCOMPARE(opened, QDir(home.path()).absolutePath());

        auto look = whenModal([&opened](QWidget *dialog) {
            if (auto *chooser = qobject_cast<QFileDialog *>(dialog))
                opened = chooser->directory().absolutePath();
        });
        // This round is cancelled and so returns nothing, but it still shows that the accepted
        // choice moved the starting folder to photos.
        QVERIFY(FileDialogs::openUploadFiles(nullptr, QStringLiteral("Pick")).isEmpty());
        // If no chooser had come up, opened would still hold the folder of the round before, so
        // the watch is checked first.
        QVERIFY(*look);
        QCOMPARE(opened, QFileInfo(chosen).absolutePath());

        // A cancelled chooser changes nothing; a folder since removed gives home again.
        QVERIFY(QDir(elsewhere.filePath(QStringLiteral("photos"))).removeRecursively());
        look = whenModal([&opened](QWidget *dialog) {
            if (auto *chooser = qobject_cast<QFileDialog *>(dialog))
                opened = chooser->directory().absolutePath();
        });
        QVERIFY(FileDialogs::openUploadFiles(nullptr, QStringLiteral("Pick")).isEmpty());
        QVERIFY(*look);
        QCOMPARE(opened, QDir(home.path()).absolutePath());
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
