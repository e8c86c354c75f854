#include "widgets/FileDialogs.h"

#include "WidgetTestEnv.h"

#include <QHeaderView>
#include <QTreeView>
#include <QtTest>

// The file dialogs open large enough to read, on any screen.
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
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        FileDialogs::prepare(dialog);
        QVERIFY(dialog.width() > 640);
        QVERIFY(dialog.height() > 466);
        QTreeView *details = nullptr;
        for (QTreeView *view : dialog.findChildren<QTreeView *>()) {
            if (view->header()->count() >= 4)
                details = view;
        }
        QVERIFY(details);
        QHeaderView *header = details->header();
        QVERIFY2(header->sectionSize(0) >= dialog.width() / 2, qPrintable(QString::number(header->sectionSize(0))));
        for (int column = 1; column < header->count(); ++column)
            QVERIFY(header->sectionSize(column) >= 100);
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
