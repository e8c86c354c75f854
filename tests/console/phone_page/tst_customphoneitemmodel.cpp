/*
 * Checks how the model flattens groups of phones into table rows, reads names straight from the
 * records, and signals edits instead of storing them. Each test builds records with PhoneFixtures,
 * passes them to setGroupList() and looks at the rows through indexes and the model's own roles.
 * The model is a local in each test, so it is gone before cleanup() deletes the records it points
 * at.
 */
#include "phone_page/CustomPhoneItemModel.h"

#include "PhoneFixtures.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestCustomPhoneItemModel : public QObject
{
    Q_OBJECT
private slots:
    void init() { f = std::make_unique<PhoneFixtures>(); }
    void cleanup() { f.reset(); }

    void rowLayout_data();
    void rowLayout();
    void rowsReadTheRecords();
    void renamesAreOnlyReported();
    void sameListStillResets();

private:
    std::unique_ptr<PhoneFixtures> f;
};

void TestCustomPhoneItemModel::rowLayout_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("firstExpanded");
    QTest::addColumn<bool>("secondExpanded");
    QTest::addColumn<QStringList>("rows");
    // Groups g1 (p1, p2, p3), g2 (p4, p5) and the empty g3.
    QTest::newRow("grouped, first open")
        << 1 << true << false << QStringList { "g1", "p1", "p2", "p3", "g2", "g3" };
    // The empty g3 still gets a header row in grouped mode.
    QTest::newRow("grouped, both closed") << 1 << false << false << QStringList { "g1", "g2", "g3" };
    QTest::newRow("grouped, both open")
        << 1 << true << true << QStringList { "g1", "p1", "p2", "p3", "g2", "p4", "p5", "g3" };
    // Flat mode has no header rows and shows phones of closed groups too, so g3, which has none,
    // leaves no trace.
    QTest::newRow("flat ignores expanded")
        << 0 << false << false << QStringList { "p1", "p2", "p3", "p4", "p5" };
    QTest::newRow("any other mode is flat")
        << 7 << true << false << QStringList { "p1", "p2", "p3", "p4", "p5" };
}

void TestCustomPhoneItemModel::rowLayout()
{
    QFETCH(int, mode);
    QFETCH(bool, firstExpanded);
    QFETCH(bool, secondExpanded);
    QFETCH(QStringList, rows);
    CustomPhoneItemModel model(nullptr);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 4);
    model.setListMode(mode);
    model.setGroupList(
        { f->group("g1", "g1", { f->phone("p1"), f->phone("p2"), f->phone("p3") }, firstExpanded),
          f->group("g2", "g2", { f->phone("p4"), f->phone("p5") }, secondExpanded),
          f->group("g3", "g3", {}, true) });
    QCOMPARE(model.rowCount(), rows.size());
    QStringList seen;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 2);
        const QVariant record = index.data(CustomPhoneItemModel::RecordRole);
        // The record role holds a different pointer type for each kind of row. A cast to the wrong
        // type gives null, so the kind has to be checked before the pointer is used.
        if (index.data(CustomPhoneItemModel::RowKindRole).toInt() == CustomPhoneItemModel::GroupRow)
            seen << qvariant_cast<GroupInfo *>(record)->groupid;
        else
            seen << qvariant_cast<ItemInfo *>(record)->guestuuid;
    }
    QCOMPARE(seen, rows);
}

void TestCustomPhoneItemModel::rowsReadTheRecords()
{
    CustomPhoneItemModel model(nullptr);
    ItemInfo *phone = f->phone("p1", "first");
    GroupInfo *group = f->group("g1", "Office", { phone });
    // No list mode is set here, and the header expected at row 0 shows that a new model starts out
    // grouped.
    model.setGroupList({ group });
    const QModelIndex header = model.index(0, 3);
    const QModelIndex row = model.index(1, 0);
    QCOMPARE(header.data(Qt::EditRole).toString(), QStringLiteral("Office"));
    QCOMPARE(header.data(CustomPhoneItemModel::RowKindRole).toInt(), 0);
    // Only phone rows answer this role; a header gives an empty text although its group has a
    // name.
    QCOMPARE(header.data(CustomPhoneItemModel::GroupNameRole).toString(), QString());
    QCOMPARE(row.data(Qt::EditRole).toString(), QStringLiteral("first"));
    QCOMPARE(row.data(CustomPhoneItemModel::RowKindRole).toInt(), 1);
    QCOMPARE(row.data(CustomPhoneItemModel::GroupNameRole).toString(), QStringLiteral("Office"));
    // The name is offered under the edit role alone, so a view that relies on the display role
    // gets nothing to draw.
    QVERIFY(!row.data(Qt::DisplayRole).isValid());
    QVERIFY(model.flags(row) & Qt::ItemIsEditable);
    // Nothing is cached: a renamed record reads anew.
    phone->nametag = "renamed";
    QCOMPARE(row.data(Qt::EditRole).toString(), QStringLiteral("renamed"));
}

void TestCustomPhoneItemModel::renamesAreOnlyReported()
{
    CustomPhoneItemModel model(nullptr);
    GroupInfo *group = f->group("g1", "Office", { f->phone("p1", "first") });
    model.setGroupList({ group });
    QSignalSpy groupRenames(&model, &CustomPhoneItemModel::sigGroupRename);
    QSignalSpy phoneRenames(&model, &CustomPhoneItemModel::sigItemRename);

    // Setting the name a row already has succeeds but must not be signalled.
    QVERIFY(model.setData(model.index(0, 0), "Office"));
    QVERIFY(model.setData(model.index(1, 1), "first"));
    // A phone is renamed through column 1 only. The other columns also return true, so a true
    // result does not prove that a rename was reported.
    for (int column : { 0, 2, 3 })
        QVERIFY(model.setData(model.index(1, column), "other"));
    QCOMPARE(groupRenames.count() + phoneRenames.count(), 0);

    QVERIFY(model.setData(model.index(0, 0), "Home"));
    QVERIFY(model.setData(model.index(1, 1), "second"));
    QCOMPARE(groupRenames.count(), 1);
    QCOMPARE(groupRenames.at(0).at(0).toString(), QStringLiteral("Office"));
    QCOMPARE(groupRenames.at(0).at(1).toString(), QStringLiteral("Home"));
    QCOMPARE(phoneRenames.count(), 1);
    // The first three arguments are the id, the old name and the new name; any that follow are
    // left unchecked.
    QCOMPARE(phoneRenames.at(0).mid(0, 3), (QVariantList { "p1", "first", "second" }));
    // The records keep their old names even after a reported edit, so whoever receives the signal
    // has to apply the rename.
    QCOMPARE(group->groupname, QStringLiteral("Office"));
    QCOMPARE(group->phones.at(0)->nametag, QStringLiteral("first"));
    // setData() defaults to the edit role, as used above; the display role is refused.
    QVERIFY(!model.setData(model.index(1, 1), "x", Qt::DisplayRole));
}

void TestCustomPhoneItemModel::sameListStillResets()
{
    CustomPhoneItemModel model(nullptr);
    const QList<GroupInfo *> groups { f->group("g1", "g1", { f->phone("p1") }) };
    model.setGroupList(groups);
    // Attached after the first call, so the single reset comes from the second one, which passes
    // the same list. A caller that changed records in place can therefore pass the list again to
    // refresh its views.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setGroupList(groups);
    QCOMPARE(resets.count(), 1);
}

// Only the model is exercised, with no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestCustomPhoneItemModel)
#include "tst_customphoneitemmodel.moc"
