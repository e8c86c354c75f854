/*
 * Drives the file body with lists of records and checks that its tiles and table rows show the
 * right record in the right place. misplaced() works out from a tile's position which record
 * belongs there and names the first tile that differs, so an empty text means the grid is right.
 * The body works on pointers to the caller's records: a click changes the selection in the record
 * itself and sends itemSelectChanged with its name. The tests show the body on screen before they
 * measure or click.
 */
#include "WidgetTestEnv.h"

#include "cloud_files/CloudFileList.h"
#include "cloud_files/FileBody.h"
#include "cloud_files/FileItem.h"

#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// The views reuse their tiles and rows: every tile in use must show the
// record of its place, with that record's selection, however the list and the
// scroll position changed.
class FileBodyTest : public QObject
{
    Q_OBJECT

private:
    // Keeps every record alive as long as the test object, because the lists hold plain pointers.
    // Each record is allocated on its own, so its address stays the same when the vector grows.
    std::vector<std::unique_ptr<CloudFileInfo>> m_records;

    QList<CloudFileInfo *> records(int count, const QString &prefix)
    {
        QList<CloudFileInfo *> list;
        for (int i = 0; i < count; ++i) {
            auto record = std::make_unique<CloudFileInfo>();
            // The index makes names unique within a prefix, which misplaced() needs, as it
            // compares by name.
            record->name = QStringLiteral("%1 %2.apk").arg(prefix).arg(i);
            record->size = 1000 + i;
            record->time = QDateTime::fromSecsSinceEpoch(1700000000 + i);
            list << record.get();
            m_records.push_back(std::move(record));
        }
        return list;
    }

    // Tiles per row and the row pitch, from where the first tiles stand.
    static QString misplaced(const FileBody &body, const QList<CloudFileInfo *> &files)
    {
        // Tiles start one margin from the edge and are spaced by their size plus two margins.
        const int margin = 5;
        const QSize tile = FileItem::tileSize();
        // The first tile needs its width and one margin, each further one a whole step. With tiles
        // of 154 a width of 820 gives (820 - 154 - 5) / 164 + 1 = 5, and 400 gives 2.
        const int perRow = (body.tileArea()->width() - tile.width() - margin) / (tile.width() + 2 * margin) + 1;
        // Without tiles the loop finds nothing wrong and the result is empty, so callers check the
        // number of tiles as well.
        for (FileItem *item : body.tiles()) {
            // Whole-number division turns the position back into a column: the second tile stands
            // at 169, and (169 - 5) / 164 is 1.
            const int column = (item->x() - margin) / (tile.width() + 2 * margin);
            const int row = (item->y() - margin) / (tile.height() + 2 * margin);
            const int index = row * perRow + column;
            // The order matters: the index is checked before files.at() and the tile's record
            // before its name is read.
            if (index >= files.size() || !item->fileInfo() || item->fileInfo()->name != files.at(index)->name
                || !item->isVisible())
                return QStringLiteral("tile at %1,%2").arg(item->x()).arg(item->y());
            // A check box is shown exactly when the record is selected, so a reused tile must drop
            // the one of its former record.
            if (item->isCheckBoxShown() != files.at(index)->selected)
                return QStringLiteral("check box of %1").arg(files.at(index)->name);
        }
        return QString();
    }

private slots:
    void initTestCase() { QVERIFY(WidgetTestEnv::setUp()); }

    void tilesFollowTheRecordsWhileScrolling()
    {
        FileBody body(nullptr);
        body.resize(820, 600);
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        const QList<CloudFileInfo *> files = records(1000, QStringLiteral("a"));
        files.at(1)->selected = true;
        body.setFileList(files);
        // Five tiles of 154 and their spacing fit 820: 200 rows of 199.
        QCOMPARE(body.tileArea()->height(), 200 * 199);
        const int inUse = body.tiles().size();
        // Tiles exist only around the view, not for all 1000 records: 600 pixels hold three rows
        // of 199 and a little more, so five rows are the upper limit.
        QVERIFY(inUse >= 5 && inUse <= 5 * 5);
        QCOMPARE(misplaced(body, files), QString());

        auto *scroll = body.findChild<QScrollArea *>(QStringLiteral("file_scroll_body"));
        QVERIFY(scroll);
        // Jumps of many rows, to the very end and back to the top. The check follows at once
        // without running the event loop, so the tiles must be reassigned while the scroll value
        // changes.
        for (int value : { 1000, 30000, scroll->verticalScrollBar()->maximum(), 0 }) {
            scroll->verticalScrollBar()->setValue(value);
            QCOMPARE(misplaced(body, files), QString());
            QVERIFY(body.tiles().size() <= inUse + 4);
        }
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        // misplaced() looks only at tiles that exist and can't notice a missing one, so the last
        // record is searched for here.
        bool lastShown = false;
        for (FileItem *item : body.tiles())
            lastShown = lastShown || item->fileInfo()->name == files.last()->name;
        QVERIFY(lastShown);

        // Another list on the same tiles: no selection carried over, the new one shown.
        scroll->verticalScrollBar()->setValue(0);
        const QList<CloudFileInfo *> others = records(7, QStringLiteral("b"));
        // The first list had its second record selected, this one its third, so one tile must lose
        // its check box and another gain one.
        others.at(2)->selected = true;
        body.setFileList(others);
        // The scrolled grid used more tiles than this; those not needed must leave tiles().
        QCOMPARE(body.tiles().size(), 7);
        QCOMPARE(misplaced(body, others), QString());
        // A narrower body flows the same tiles into more rows.
        body.resize(400, 600);
        QCOMPARE(misplaced(body, others), QString());
        // Two tiles fit in 400, so seven records take four rows.
        QCOMPARE(body.tileArea()->height(), 4 * 199);
        body.setFileList({});
        QVERIFY(body.tiles().isEmpty());
        QCOMPARE(body.tileArea()->height(), 0);
    }

    // What the page does after every change: the list's records go to the body
    // whole. The grid must then show exactly them (no tile left over from a
    // freed record) and every tile must answer a click with its own record.
    void tilesMatchTheListAfterEveryChange()
    {
        FileBody body(nullptr);
        body.resize(820, 600);
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        QSignalSpy changed(&body, &FileBody::itemSelectChanged);
        CloudFileList list;
        auto fileList = [](const QStringList &names) {
            QList<CloudFileInfo> files;
            for (const QString &name : names)
                files << CloudFileInfo { name, 100, QDateTime::fromSecsSinceEpoch(1700000000), false };
            return files;
        };
        list.merge(fileList({ QStringLiteral("a.apk"), QStringLiteral("b.png"), QStringLiteral("c.txt"),
                              QStringLiteral("d.apk"), QStringLiteral("e.png"), QStringLiteral("f.zip") }));
        // The steps capture these two by reference, so a class or text set in one step stays in
        // force for the following ones.
        int button = CloudFileList::AllFiles;
        QString filter;

        struct Step
        {
            const char *what;
            std::function<void()> change;
            // Number of files shown after the change, with the class and text then in force.
            int count;
        };
        // The steps build on each other. Six files lose f, a and c, which leaves b, d and e; the
        // merge keeps b and adds four, making 5. Images are b.png and h.png, "APK" finds g.apk and
        // i.apk, and removing g and b leaves i.apk. The ticked f.zip is removed while selected, so
        // its tick must not pass to another record.
        const std::vector<Step> steps {
            { "nothing yet", [] {}, 6 },
            { "last, ticked", [&] { list.all().last()->selected = true; list.remove(QStringLiteral("f.zip")); }, 5 },
            { "first", [&] { list.remove(QStringLiteral("a.apk")); }, 4 },
            { "middle", [&] { list.remove(QStringLiteral("c.txt")); }, 3 },
            { "merge", [&] {
                  list.merge(fileList({ QStringLiteral("b.png"), QStringLiteral("g.apk"), QStringLiteral("h.png"),
                                        QStringLiteral("i.apk"), QStringLiteral("j.txt") }));
              }, 5 },
            { "filter by class", [&] { button = CloudFileList::ImageFiles; }, 2 },
            { "filter by text", [&] { button = CloudFileList::AllFiles; filter = QStringLiteral("APK"); }, 2 },
            { "several while filtered", [&] {
                  list.remove(QStringLiteral("g.apk"));
                  list.remove(QStringLiteral("b.png"));
              }, 1 },
            { "all of them", [&] { list.clear(); }, 0 },
        };
        for (const Step &step : steps) {
            const QList<CloudFileInfo *> before = list.shown(button, filter, CloudFileList::ByName, Qt::AscendingOrder);
            body.setFileList(before); // the grid as it stood, ticks included
            // No events run between the change and the next setFileList(), so the body isn't
            // painted or clicked while the list it was last given names removed records.
            step.change();
            const QList<CloudFileInfo *> files = list.shown(button, filter, CloudFileList::ByName, Qt::AscendingOrder);
            body.setFileList(files);
            QCOMPARE(files.size(), step.count);
            QList<FileItem *> visible;
            // Searches the widget tree instead of asking tiles(), so a visible tile that the body
            // no longer counts is found too.
            for (FileItem *tile : body.tileArea()->findChildren<FileItem *>()) {
                if (tile->isVisible())
                    visible << tile;
            }
            QVERIFY2(visible.size() == files.size(), step.what);
            QVERIFY2(misplaced(body, files).isEmpty(), step.what);
            for (FileItem *tile : qAsConst(visible)) {
                const QString name = tile->fileInfo()->name;
                // File names are unique in this test, so the name is enough to find the record.
                const auto record = std::find_if(files.begin(), files.end(),
                                                 [&](CloudFileInfo *file) { return file->name == name; });
                QVERIFY2(record != files.end(), step.what);
                // The old state is put back after the click, so the steps don't influence each
                // other. That changes only the record; the tile follows with the next
                // setFileList().
                const bool was = (*record)->selected;
                QTest::mouseClick(tile, Qt::LeftButton);
                QCOMPARE((*record)->selected, !was);
                QCOMPARE(changed.takeFirst().at(0).toString(), name);
                (*record)->selected = was;
            }
            // One signal was taken for each click, so anything left would mean that a click
            // reported more than once.
            QVERIFY(changed.isEmpty());
        }
    }

    // The page opened for the first time after the window was resized behind
    // it: the body takes its new size before its view does, and every record
    // must still get its tile, in view.
    void everyTileShowsAfterAResizeWhileHidden()
    {
        FileBody body(nullptr);
        body.resize(400, 150);
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        const QList<CloudFileInfo *> files = records(7, QStringLiteral("d"));
        body.setFileList(files);
        // Qt holds back the resize event of a hidden widget until it is shown, so the new size
        // arrives while the view inside still has the old one.
        body.hide();
        body.resize(820, 600);
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        auto *scroll = body.findChild<QScrollArea *>(QStringLiteral("file_scroll_body"));
        QVERIFY(scroll);
        // Five a row at this width: the two rows fit the view whole.
        QCOMPARE(body.tileArea()->height(), 2 * 199);
        QVERIFY(scroll->viewport()->height() >= 2 * 199);
        // Compared with the number of records, since misplaced() doesn't notice missing tiles.
        QCOMPARE(body.tiles().size(), files.size());
        QCOMPARE(misplaced(body, files), QString());
        // The view drops the scroll bar the small size needed once it has settled.
        const auto outOfView = [&body, scroll] {
            for (FileItem *tile : body.tiles()) {
                // The tile's rectangle in the coordinates of the view; it must lie inside
                // completely, as a partly covered tile counts as out of view.
                const QRect placed(tile->mapTo(scroll->viewport(), QPoint(0, 0)), tile->size());
                if (!scroll->viewport()->rect().contains(placed))
                    return tile->fileInfo()->name;
            }
            return QString();
        };
        // Tries again while events run, until the layout has settled. The lambda returns a name,
        // so a failure tells which record is hidden.
        QTRY_COMPARE(outOfView(), QString());
    }

    void selectionsInBothViews()
    {
        FileBody body(nullptr);
        body.resize(820, 600);
        body.show();
        QVERIFY(QTest::qWaitForWindowExposed(&body));
        const QList<CloudFileInfo *> files = records(50, QStringLiteral("c"));
        QSignalSpy changed(&body, &FileBody::itemSelectChanged);
        body.setFileList(files);
        FileItem *tile = body.tiles().first();
        CloudFileInfo *record = files.first();
        QCOMPARE(tile->fileInfo()->name, record->name);
        QTest::mouseClick(tile, Qt::LeftButton);
        QVERIFY(record->selected);
        QCOMPARE(changed.takeFirst().at(0).toString(), record->name);

        // Mode 1 is the table and 0 the grid. The view that isn't in use is emptied: no tiles
        // here, and no table rows after switching back.
        body.setDisplayMode(1);
        QVERIFY(body.tiles().isEmpty());
        QTableWidget *table = body.table();
        QCOMPARE(table->rowCount(), 50);
        // Table rows follow the list order, so the record's index is its row.
        const int row = files.indexOf(record);
        QCOMPARE(table->item(row, 0)->checkState(), Qt::Checked);
        // The name is split at its last dot: "c 0.apk" shows as "c 0" with "apk" in the next
        // column. Its size of 1000 is below the first unit step and stays in bytes.
        QCOMPARE(table->item(row, 1)->text(), QFileInfo(record->name).completeBaseName());
        QCOMPARE(table->item(row, 2)->text(), QStringLiteral("apk"));
        QCOMPARE(table->item(row, 4)->text(), QStringLiteral("%1B").arg(record->size));
        // The record was selected by the click on its tile, so this second click, now in the
        // table, clears it. Both views change the same record.
        body.onItemClicked(table->item(row, 1));
        QVERIFY(!record->selected);
        QCOMPARE(changed.takeFirst().at(0).toString(), record->name);
        body.onItemClicked(table->item(row + 1, 3)); // only the check and name columns toggle
        QVERIFY(!files.at(row + 1)->selected);
        QVERIFY(changed.isEmpty());

        // Set directly in the record while the table is shown; the grid must read it when it is
        // filled again.
        files.at(3)->selected = true;
        body.setDisplayMode(0);
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(misplaced(body, files), QString());
    }
};

// The test clicks real widgets, so it needs the QApplication that this main creates.
QTEST_MAIN(FileBodyTest)
#include "tst_filebody.moc"
