/*
 * Runs a real InputRecordListView on a fake script storage and checks its rows, its header and the
 * commands that reach the storage. A test first calls fill, which hands a list to the storage, has
 * the ScriptFilesManager singleton load it and builds the rows from the manager's records. It then
 * acts through click, the row's own widgets or the list's methods, and reads the rows back with
 * viewNames. The singleton outlives each test, so init gives it a new storage and cleanup empties
 * it again.
 */
#include "FakeScriptStorage.h"
#include "MessageBoxAnswerer.h"
#include "TempAppFolder.h"
#include "config/DevodGlobals.h"
#include "scripts/HeaderView.h"
#include "scripts/InputRecordItemSetting.h"
#include "scripts/InputRecordItemWidget.h"
#include "scripts/InputRecordListView.h"
#include "scripts/ScriptFilesManager.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

// The script list and its rows: sorting by the header, renames, removals,
// the play and stop looks, hovering, the settings dialog.
class TestScriptList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void headerClicksReverseEachColumnsOwnOrder();
    void inertSectionsNeitherSortNorMoveTheIndicator();
    void leadingNumbersSortAsNumbers();
    void renameMovesTheRow();
    void refusedRenameKeepsTheName();
    void unchangedNameSendsNoRename();
    void removeWhileSortedByTime();
    void playAndStopLooks();
    void hoverNarrowsTheLabelAndPlacesTheEditButton();
    void settingsButtonToggles();

private:
    // Row names from top to bottom as the view shows them, so comparing this list checks the
    // sorting as well as the content.
    QStringList viewNames() const;
    void fill(const QList<QPair<QString, qint64>> &scripts);
    // Needs a shown window; tests that click call m_window->show() first.
    void click(int section);

    std::unique_ptr<TempAppFolder> m_folder;
    // Shared with the manager, so the tests can change the list and read the sent commands while
    // the manager uses it.
    std::shared_ptr<FakeScriptStorage> m_storage;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its child; it is not valid between cleanup and the next init.
    InputRecordListView *m_list = nullptr;
};

void TestScriptList::init()
{
    // The pixel sizes expected in the hover test hold for a scale of 1.
    gScale = 1.0;
    m_folder = std::make_unique<TempAppFolder>();
    m_storage = std::make_shared<FakeScriptStorage>();
    ScriptFilesManager::getInstance()->setStorage(m_storage);
    m_window = std::make_unique<QWidget>();
    m_window->resize(590, 400);
    m_list = new InputRecordListView(m_window.get());
    m_list->resize(590, 400);
}

void TestScriptList::cleanup()
{
    // The window goes first and takes the list and its rows along while the manager still has its
    // storage.
    m_window.reset();
    // Loading an empty list makes the singleton forget this test's scripts. It has to come before
    // setStorage(nullptr), since the load reads from the storage.
    m_storage->setList(QByteArray());
    ScriptFilesManager::getInstance()->loadFilesInfo(false);
    // The timer belongs to the singleton and would otherwise run on into the next test.
    ScriptFilesManager::getInstance()->queryTimer()->stop();
    ScriptFilesManager::getInstance()->setStorage(nullptr);
    m_folder.reset();
}

void TestScriptList::fill(const QList<QPair<QString, qint64>> &scripts)
{
    // The storage's list has one line for each script, name and time parted by ###1###: {"a.mir",
    // 30} becomes "a.mir###1###30".
    QByteArray list;
    for (const auto &script : scripts)
        list += script.first.toUtf8() + "###1###" + QByteArray::number(script.second) + "\n";
    m_storage->setList(list);
    ScriptFilesManager::getInstance()->loadFilesInfo(false);
    m_list->clear();
    for (const RecordData &record : ScriptFilesManager::getInstance()->scripts())
        m_list->addItem(record, true);
    // Rows are added in the manager's order and sorted once at the end, by the column and order
    // the list already has. A second fill can therefore show whether a refresh keeps them.
    m_list->updateSort();
}

QStringList TestScriptList::viewNames() const
{
    QStringList names;
    for (InputRecordItemWidget *row : m_list->getAllItemWidgets())
        names << row->recordData().name;
    return names;
}

void TestScriptList::click(int section)
{
    HeaderView *header = m_list->header();
    // The middle of the section, well away from the edges where a press would start a resize. The
    // click goes to the viewport, which is the widget that receives a header's mouse events.
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void TestScriptList::headerClicksReverseEachColumnsOwnOrder()
{
    m_window->show();
    // Names and times in opposite orders.
    fill({{"a.mir", 30}, {"b.mir", 20}, {"c.mir", 10}});
    const QStringList up{"a.mir", "b.mir", "c.mir"};
    const QStringList down{"c.mir", "b.mir", "a.mir"};
    QCOMPARE(viewNames(), up);
    QCOMPARE(m_list->header()->sortIndicatorSection(), 1);

    // Name is already the active column and ascending, so the first click on it reverses it.
    click(1);
    QCOMPARE(viewNames(), down);
    QCOMPARE(m_list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    click(1);
    QCOMPARE(viewNames(), up);
    // Create time starts descending whatever the name column did.
    click(2);
    QCOMPARE(m_list->sortColumn(), 2);
    QCOMPARE(viewNames(), up); // times 30, 20, 10
    QCOMPARE(m_list->header()->sortIndicatorSection(), 2);
    click(2);
    // Times ascending, 10, 20, 30, which puts c.mir on top.
    QCOMPARE(viewNames(), down);
    // Back to Name: its own order reverses once more.
    click(1);
    // Name was left ascending after two clicks, so coming back turns it descending. Times
    // ascending give the same rows, so nameOrder is checked too.
    QCOMPARE(viewNames(), down);
    QCOMPARE(m_list->nameOrder(), Qt::DescendingOrder);

    // A refresh keeps the column and both orders.
    fill({{"a.mir", 30}, {"b.mir", 20}, {"c.mir", 10}});
    QCOMPARE(viewNames(), down);
}

void TestScriptList::inertSectionsNeitherSortNorMoveTheIndicator()
{
    m_window->show();
    fill({{"a.mir", 1}, {"b.mir", 2}});
    // Sections 0 and 3 must not even emit sectionClicked, so nothing listening to the header can
    // react to them.
    QSignalSpy clicked(m_list->header(), &QHeaderView::sectionClicked);
    click(0);
    click(3);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(m_list->header()->sortIndicatorSection(), 1);
    QCOMPARE(m_list->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(viewNames(), (QStringList{"a.mir", "b.mir"}));
}

void TestScriptList::leadingNumbersSortAsNumbers()
{
    fill({{"b.mir", 1}, {"10x.mir", 1}, {"9y.mir", 1}, {"a.mir", 1}});
    // Compared as text, "10x" would come before "9y" because '1' is less than '9'. Compared by
    // value 9 comes before 10, and names without a leading number follow.
    QCOMPARE(viewNames(), (QStringList{"9y.mir", "10x.mir", "a.mir", "b.mir"}));
}

void TestScriptList::renameMovesTheRow()
{
    fill({{"a.mir", 1}, {"m.mir", 1}, {"x.mir", 1}});
    ScriptFilesManager::getInstance()->saveScriptSettings(ScriptFilesManager::getInstance()->scripts().first());
    InputRecordItemWidget *row = m_list->findItemWidget(QStringLiteral("a.mir"));
    row->onEditBtnClicked();
    QVERIFY(row->nameLabel()->isHidden());
    QCOMPARE(row->nameEditor()->text(), QStringLiteral("a.mir"));
    row->nameEditor()->setText(QStringLiteral("z.mir"));
    // setText does not emit editingFinished, so the test emits it as Enter or a loss of focus
    // would.
    emit row->nameEditor()->editingFinished();
    // One command with the old and the new name. The label, the settings dialog's record and the
    // row's place must then agree: z.mir moves from the top to below x.mir.
    QCOMPARE(m_storage->commandLines(), QList<QByteArray>{"rename_script a.mir z.mir"});
    QCOMPARE(row->nameLabel()->text(), QStringLiteral("z.mir"));
    QCOMPARE(row->settingDialog()->recordData().name, QStringLiteral("z.mir"));
    QCOMPARE(viewNames(), (QStringList{"m.mir", "x.mir", "z.mir"}));
}

void TestScriptList::refusedRenameKeepsTheName()
{
    fill({{"a.mir", 1}, {"b.mir", 1}});
    InputRecordItemWidget *row = m_list->findItemWidget(QStringLiteral("a.mir"));
    row->onEditBtnClicked();
    row->nameEditor()->setText(QStringLiteral("b.mir"));
    // In place before the signal, because the message box opens while editingFinished is being
    // handled and needs its button pressed there.
    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    emit row->nameEditor()->editingFinished();
    // A second editingFinished, as the focus leaves, asks nothing more.
    emit row->nameEditor()->editingFinished();
    QCOMPARE(answerer.answered(), 1);
    // No translator is installed here, so the box shows the text's key.
    QVERIFY(answerer.texts(0).contains(QStringLiteral("Tips_ScriptNameInUse")));
    QVERIFY(m_storage->commandLines().isEmpty());
    QCOMPARE(row->nameLabel()->text(), QStringLiteral("a.mir"));
    QCOMPARE(row->recordData().name, QStringLiteral("a.mir"));
    QVERIFY(row->nameEditor()->isHidden());
}

void TestScriptList::unchangedNameSendsNoRename()
{
    fill({{"a.mir", 1}});
    InputRecordItemWidget *row = m_list->findItemWidget(QStringLiteral("a.mir"));
    QSignalSpy changed(row, &InputRecordItemWidget::itemDataChanged);
    row->onEditBtnClicked();
    // The editor still holds the name it was opened with, so finishing only brings the label back.
    emit row->nameEditor()->editingFinished();
    QVERIFY(m_storage->commandLines().isEmpty());
    QCOMPARE(changed.count(), 0);
    QVERIFY(!row->nameLabel()->isHidden());
}

void TestScriptList::removeWhileSortedByTime()
{
    m_window->show();
    fill({{"a.mir", 3}, {"b.mir", 1}, {"c.mir", 2}});
    click(2); // time descending: a, c, b
    QCOMPARE(viewNames(), (QStringList{"a.mir", "c.mir", "b.mir"}));
    // A record with nothing but a name is enough to find and remove a row.
    RecordData c;
    c.name = QStringLiteral("c.mir");
    // Place 1 is c.mir's place in the sorted view a, c, b; in the order given to fill it would be
    // 2. Mixing up the two orders would remove the wrong row, so the source model is checked as
    // well as the view.
    QCOMPARE(m_list->findItem(c), 1);
    m_list->removeItem(c);
    QCOMPARE(viewNames(), (QStringList{"a.mir", "b.mir"}));
    QCOMPARE(m_list->sourceModel()->rowCount(), 2);
    for (int r = 0; r < m_list->sourceModel()->rowCount(); ++r)
        QVERIFY(m_list->sourceModel()->index(r, 1).data(Qt::UserRole).toString() != QLatin1String("c.mir"));
    RecordData none;
    none.name = QStringLiteral("none.mir");
    QCOMPARE(m_list->findItem(none), -1);
    // Removing a name the list does not have changes nothing.
    m_list->removeItem(none);
    QCOMPARE(viewNames().size(), 2);
}

void TestScriptList::playAndStopLooks()
{
    fill({{"a.mir", 1}});
    InputRecordItemWidget *row = m_list->findItemWidget(QStringLiteral("a.mir"));
    QCOMPARE(row->playButton()->objectName(), QStringLiteral("normal_greenButton"));
    row->setPlayState(5);
    QCOMPARE(row->playButton()->objectName(), QStringLiteral("greenButton"));
    QCOMPARE(row->playButton()->text(), QStringLiteral("Btn_Stop"));
    // isHidden is used because the window is not shown: isVisible would be false for these buttons
    // in either look.
    QVERIFY(row->deleteButton()->isHidden() && row->settingButton()->isHidden());
    // A second state value, 3, keeps the stop look that 5 brought.
    row->setPlayState(3);
    QCOMPARE(row->playButton()->text(), QStringLiteral("Btn_Stop"));
    m_list->stopItem(row->recordData());
    QCOMPARE(row->playButton()->text(), QStringLiteral("Btn_Play"));
    QVERIFY(!row->deleteButton()->isHidden() && !row->settingButton()->isHidden());
}

void TestScriptList::hoverNarrowsTheLabelAndPlacesTheEditButton()
{
    m_window->show();
    // A short name and one far wider than the label, so both results of the qMin below are tried.
    fill({{"a.mir", 1}, {QString(60, QLatin1Char('w')) + ".mir", 1}});
    for (InputRecordItemWidget *row : m_list->getAllItemWidgets()) {
        // Sent directly, so the test does not depend on where the real pointer is.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(row, &enter);
        QCOMPARE(row->nameLabel()->size(), QSize(118, 28));
        QVERIFY(row->editButton()->isVisible());
        const int textEnd = row->nameLabel()->x()
            + qMin(row->nameLabel()->fontMetrics().boundingRect(row->nameLabel()->text()).width(), 118);
        // The button stands 15 pixels after the text. For the long name the width is capped at
        // 118, so with the label at x it stands at x + 133.
        QCOMPARE(row->editButton()->x(), textEnd + 15);
        QVERIFY(row->editButton()->x() <= row->nameLabel()->geometry().right() + 1 + 15);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(row, &leave);
        QCOMPARE(row->nameLabel()->size(), QSize(170, 28));
        QVERIFY(row->editButton()->isHidden());
    }
}

void TestScriptList::settingsButtonToggles()
{
    m_window->show();
    fill({{"a.mir", 1}});
    InputRecordItemWidget *row = m_list->findItemWidget(QStringLiteral("a.mir"));
    row->settingButton()->click();
    QVERIFY(row->settingDialog()->isVisible());
    QVERIFY(row->settingButton()->isChecked());
    // The same button closes the open dialog and comes back up with it.
    row->settingButton()->click();
    QVERIFY(!row->settingDialog()->isVisible());
    QVERIFY(!row->settingButton()->isChecked());
}

QTEST_MAIN(TestScriptList)
#include "tst_scriptlist.moc"
