/*
 * Checks the list of key-mapping configurations at three levels: the geometry of the buttons in a
 * row, the flags and texts of the item model, and what the view does with a mouse release. The
 * geometry tests pin pixel positions at scale 1.0 and the release tests aim at those same
 * positions, so a change of layout has to be carried into both. Each test runs against a new fake
 * store and a new fake editor, registered as the current ones before it and unregistered after it.
 */
#include "FakeKeyMappingEditor.h"
#include "FakeKeymapStore.h"
#include "MessageBoxAnswerer.h"
#include "WidgetTestEnv.h"

#include "keymap/ConfigListGeometry.h"
#include "keymap/CustomConfigItemModel.h"
#include "keymap/CustomConfigListView.h"
#include "widgets/AppTexts.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

using Areas = QList<QPair<int, int>>;

namespace {

// Passing false for deletable gives the configuration in use, which loses its delete button. With
// origin 1 and modified false the row draws no icon. rowKind keeps the default of DBItem, unlike
// in kindRow().
DBItem configRow(const QString &name, int origin, bool deletable = true, bool modified = true)
{
    DBItem item;
    item.name = name;
    item.origin = origin;
    item.deletable = deletable;
    item.modified = modified;
    item.mouseNavi = 0;
    item.operatorMode = 0;
    return item;
}

// In the data below, kind 2 is the row that creates a configuration and kind 1 is a title row.
DBItem kindRow(int kind, const QString &name)
{
    DBItem item;
    item.rowKind = kind;
    item.name = name;
    item.origin = 1;
    return item;
}

// (first, last) x of an area relative to the row's right edge.
QPair<int, int> fromRight(const QRect &area, const QRect &row)
{
    // QRect::right() is the last pixel inside the rectangle, not the one after it. A row 300 wide
    // starting at 0 has its edge at 299, so an area covering 275 to 292 gives (-24, -7).
    return {area.left() - row.right(), area.right() - row.right()};
}

} // namespace

class TestConfigList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hitAreasAtScaleOne_data();
    void hitAreasAtScaleOne();
    void iconsAtScaleOne();
    void modelFlagsAndModifiedMark();
    void releasesBecomeSignals_data();
    void releasesBecomeSignals();

private:
    // setCurrent() is handed plain pointers to these two objects; ownership stays here.
    std::unique_ptr<FakeKeymapStore> m_store;
    std::unique_ptr<FakeKeyMappingEditor> m_editor;
};

void TestConfigList::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    installTexts(qApp);
}

// Qt Test calls this before every data row too, not just once per test function. The assignments
// destroy the previous pair, which is why cleanup() has to clear the current pointers first.
void TestConfigList::init()
{
    m_store = std::make_unique<FakeKeymapStore>();
    m_editor = std::make_unique<FakeKeyMappingEditor>();
    KeymapStore::setCurrent(m_store.get());
    KeyMappingEditor::setCurrent(m_editor.get());
}

void TestConfigList::cleanup()
{
    KeyMappingEditor::setCurrent(nullptr);
    KeymapStore::setCurrent(nullptr);
}

void TestConfigList::hitAreasAtScaleOne_data()
{
    QTest::addColumn<DBItem>("item");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<Areas>("areas");
    QTest::addColumn<int>("nameLimit");  // the name takes the pointer up to right + this

    using A = Areas;
    // Each area is 18 pixels wide: -24 to -7, then one free pixel, then -43 to -26. The name ends
    // on the pixel directly left of the last area, here -44.
    QTest::newRow("own row") << configRow("Mine", 0) << QList<int>{ConfigListGeometry::Delete, ConfigListGeometry::Rename}
                             << A{{-24, -7}, {-43, -26}} << -44;
    QTest::newRow("own current row") << configRow("Mine", 0, false) << QList<int>{ConfigListGeometry::Rename}
                                     << A{{-24, -7}} << -25;
    // The area exists although iconsAtScaleOne() shows that no icon is drawn for such a row.
    QTest::newRow("built-in, unmodified") << configRow("Game", 1, true, false) << QList<int>{ConfigListGeometry::Reload}
                                          << A{{-24, -7}} << -25;
    QTest::newRow("unset origin") << configRow("X", -1) << QList<int>{} << A{} << 0;
}

void TestConfigList::hitAreasAtScaleOne()
{
    QFETCH(DBItem, item);
    QFETCH(QList<int>, kinds);
    // The alias is needed here: the comma in QPair<int, int> would split the macro's argument in
    // two.
    QFETCH(Areas, areas);
    QFETCH(int, nameLimit);
    const QRect row(0, 30, 300, 30);
    int margin = 0;
    const auto hits = ConfigListGeometry::hitAreas(row, item, 1.0, &margin);
    // Sizes are compared first because kinds.at(i) and areas.at(i) must stay within range in the
    // loop.
    QCOMPARE(hits.size(), kinds.size());
    for (int i = 0; i < hits.size(); ++i) {
        QCOMPARE(int(hits.at(i).kind), kinds.at(i));
        QCOMPARE(fromRight(hits.at(i).rect, row), areas.at(i));
        QCOMPARE(hits.at(i).rect.height(), 18);
        // The area is centred vertically: 30 + (30 - 18) / 2 = 36.
        QCOMPARE(hits.at(i).rect.top(), 36);
    }
    // For this row the expression comes to 300 - margin - 299, so a limit of -44 means a margin of
    // 45 and -25 means 26. Rows without areas leave the margin unchecked.
    if (!kinds.isEmpty())
        QCOMPARE(row.x() + row.width() - margin - row.right(), nameLimit);
}

void TestConfigList::iconsAtScaleOne()
{
    const QRect row(0, 0, 300, 30);
    auto icons = ConfigListGeometry::iconRects(row, configRow("Mine", 0), 1.0);
    QCOMPARE(icons.size(), 2);
    // The icon is 12 pixels wide and sits inside its 18 pixel hit area with 3 pixels to spare on
    // either side: -24 + 3 = -21 and -7 - 3 = -10.
    QCOMPARE(fromRight(icons.at(0).rect, row), qMakePair(-21, -10));
    QCOMPARE(fromRight(icons.at(1).rect, row), qMakePair(-40, -29));
    // The current configuration's rename icon moves to the rightmost place.
    icons = ConfigListGeometry::iconRects(row, configRow("Mine", 0, false), 1.0);
    QCOMPARE(icons.size(), 1);
    QCOMPARE(icons.at(0).kind, ConfigListGeometry::Rename);
    QCOMPARE(fromRight(icons.at(0).rect, row), qMakePair(-21, -10));
    // An unmodified built-in row draws nothing.
    QVERIFY(ConfigListGeometry::iconRects(row, configRow("Game", 1, true, false), 1.0).isEmpty());
}

void TestConfigList::modelFlagsAndModifiedMark()
{
    // The two stored rows differ, apart from their names, in the last value. Both list items below
    // are built with modified set, so it is the stored value that keeps the mark off "Calm".
    m_store->keymapRows = {{m_editor->package, "Game", 0, false, true}, {m_editor->package, "Calm", 0, false, false}};
    CustomConfigItemModel model;
    model.setItems({kindRow(2, "New"), kindRow(1, "G"), configRow("Game", 1), configRow("Calm", 1),
                    configRow("Game", 0)});
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEnabled));
    QVERIFY(!(model.flags(model.index(1, 0)) & Qt::ItemIsEnabled));
    QVERIFY(model.flags(model.index(2, 0)) & Qt::ItemIsEditable);
    QVERIFY(model.flags(model.index(2, 0)) & Qt::ItemIsEnabled);

    const QString mark = QCoreApplication::translate("CustomConfigItemModel", "Tips_Modified");
    // translate() returns the key itself when no translation is installed, and the comparisons
    // below would then prove little.
    QVERIFY(mark != QLatin1String("Tips_Modified"));
    QCOMPARE(model.data(model.index(2, 0)).toString(), QStringLiteral("Game ") + mark);
    QCOMPARE(model.data(model.index(2, 0), Qt::EditRole).toString(), QStringLiteral("Game"));
    QCOMPARE(model.data(model.index(3, 0)).toString(), QStringLiteral("Calm"));
    // Only built-in rows carry the mark.
    QCOMPARE(model.data(model.index(4, 0)).toString(), QStringLiteral("Game"));
    QCOMPARE(model.data(model.index(4, 0), Qt::UserRole).value<DBItem>().origin, 0);
}

void TestConfigList::releasesBecomeSignals_data()
{
    QTest::addColumn<DBItem>("item");
    QTest::addColumn<int>("xFromRight");
    QTest::addColumn<QString>("answer");  // the confirmation box's button, empty when none opens
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("consumed");

    QTest::newRow("create row") << kindRow(2, "New") << -100 << "" << "add" << false;
    QTest::newRow("title row") << kindRow(1, "A") << -100 << "" << "" << true;
    QTest::newRow("body") << configRow("Mine", 0) << -100 << "" << "body" << false;
    QTest::newRow("delete, OK") << configRow("Mine", 0) << -15 << "OK" << "delete" << true;
    QTest::newRow("delete, Cancel") << configRow("Mine", 0) << -15 << "Cancel" << "" << true;
    QTest::newRow("rename") << configRow("Mine", 0) << -30 << "" << "rename" << true;
    QTest::newRow("rename on the current row") << configRow("Mine", 0, false) << -15 << "" << "rename" << true;
    // -7 is the last pixel of the area, so this also checks that the edge is inclusive.
    QTest::newRow("reload, OK") << configRow("Game", 1) << -7 << "OK" << "reload" << true;
    // Nothing is signalled, yet the release is swallowed and does not count as a click on the
    // body.
    QTest::newRow("reload area, unmodified") << configRow("Game", 1, true, false) << -15 << "" << "" << true;
}

void TestConfigList::releasesBecomeSignals()
{
    QFETCH(DBItem, item);
    QFETCH(int, xFromRight);
    QFETCH(QString, answer);
    QFETCH(QString, signal);
    QFETCH(bool, consumed);

    CustomConfigListView view;
    view.resize(300, 200);
    // The tested item goes second, so that a handler which always took the first row would be
    // caught by the name and index checks.
    view.setItems({configRow("Other", 0), item});
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QRect row = view.visualRect(view.configModel()->index(1, 0));
    QCOMPARE(row.height(), 30);
    QSignalSpy add(&view, &CustomConfigListView::sigItemAdd);
    QSignalSpy reload(&view, &CustomConfigListView::sigItemReload);
    QSignalSpy remove(&view, &CustomConfigListView::sigItemDelete);
    QSignalSpy rename(&view, &CustomConfigListView::sigItemRename);
    QSignalSpy body(&view, &CustomConfigListView::sigbodyClick);

    std::unique_ptr<MessageBoxAnswerer> answerer;
    // Has to be ready before the release, since the answer is expected to have been given by the
    // time handleRelease() returns.
    if (!answer.isEmpty())
        answerer = std::make_unique<MessageBoxAnswerer>(QList<MessageBoxAnswerer::Step>{MessageBoxAnswerer::press(answer)});
    const QPoint at(row.right() + xFromRight, row.center().y());
    QMouseEvent release(QEvent::MouseButtonRelease, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCOMPARE(view.handleRelease(&release), consumed);
    if (answerer) {
        QCOMPARE(answerer->answered(), 1);
        // Joining the texts lets contains() search inside them; on the list it would look for an
        // element equal to the name.
        QVERIFY(answerer->texts(0).join(' ').contains(item.name));
    }

    const QMap<QString, int> counts{{"add", add.count()}, {"reload", reload.count()}, {"delete", remove.count()},
                                    {"rename", rename.count()}, {"body", body.count()}};
    // Every spy is checked, not just the expected one. A data row that names none of the five keys
    // therefore requires all counts to be zero.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        QCOMPARE(it.value(), it.key() == signal ? 1 : 0);
    for (QSignalSpy *spy : {&reload, &remove, &rename}) {
        if (spy->count())
            QCOMPARE(spy->at(0).at(0).toString(), item.name);
    }
    if (body.count())
        QCOMPARE(body.at(0).at(0).toModelIndex().row(), 1);
}

// The generated moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestConfigList)
#include "tst_configlist.moc"
