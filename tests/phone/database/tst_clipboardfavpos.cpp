/*
 * Checks that clipboard history and favourite positions come back from the database as
 * AppDbManager stored them. Each test creates its TempAppFolder first and a manager after it, then
 * runs inserts, updates and deletes. The lists read back are flattened to strings, so one
 * comparison covers both the row order and the fields. The clipboard test reads through a second
 * manager, created after the first is destroyed; the positions test keeps one throughout.
 */
#include "database/AppDbManager.h"

#include "DatabaseFixture.h"

#include <QtTest>

using namespace DatabaseFixture;

namespace {
// Gives id:vmName:content:lock for each entry. The content is cut to 20 characters to keep failure
// messages short, so long texts need a comparison of their own. The bool is formatted as a number,
// 0 or 1.
QStringList clipboardSummary(const QList<ClipboardInfo> &list)
{
    QStringList out;
    for (const ClipboardInfo &info : list)
        out << QStringLiteral("%1:%2:%3:%4").arg(info.id, info.vmName, info.content.left(20)).arg(info.lock);
    return out;
}

QStringList positionSummary(const QList<PositionInfo> &list)
{
    QStringList out;
    for (const PositionInfo &info : list)
        out << QStringLiteral("%1/%2/%3/%4/%5").arg(info.pointId, info.vmName, info.posName).arg(info.lat).arg(info.lng);
    return out;
}
} // namespace

class TestClipboardFavpos : public QObject
{
    Q_OBJECT
private slots:
    void clipboardHistoryOutlivesTheWindow();
    void favouritePositionsBelongToTheirPhone();
};

void TestClipboardFavpos::clipboardHistoryOutlivesTheWindow()
{
    TempAppFolder folder;
    // 70000 is above 65535, so a length held in 16 bits would show as a shortened text.
    const QString longText(70000, QLatin1Char('y'));
    {
        AppDbManager manager;
        // The id starts empty because insertClipboard writes the one it assigns back into its
        // argument.
        ClipboardInfo first { QString(), QStringLiteral("a1b2c3d4"), QStringLiteral("first"), false };
        ClipboardInfo second { QString(), QString(), QStringLiteral("it's \"quoted\""), true };
        ClipboardInfo third { QString(), QString(), longText, false };
        QVERIFY(manager.insertClipboard(first));
        QVERIFY(manager.insertClipboard(second));
        QCOMPARE(first.id, QStringLiteral("1"));
        QCOMPARE(second.id, QStringLiteral("2"));
        // A deleted entry's id is never given again.
        QVERIFY(manager.deleteClipboard(second.id));
        // Only row 1 is left here, so counting on from the highest stored id would give 2, not 3.
        QVERIFY(manager.insertClipboard(third));
        QCOMPARE(third.id, QStringLiteral("3"));
        // True means the request went through, not that a row matched: id 99 does not exist, and
        // the update below does not create it.
        QVERIFY(manager.deleteClipboard(QStringLiteral("99")));
        first.lock = true;
        first.content = QStringLiteral("first, changed");
        QVERIFY(manager.updateClipboard(first));
        QVERIFY(manager.updateClipboard({ QStringLiteral("99"), QString(), QStringLiteral("none"), false }));
    }
    AppDbManager manager;
    const QList<ClipboardInfo> list = manager.clipboardList();
    // The first entry went in with a vmName, yet the place between its colons reads back empty.
    QCOMPARE(clipboardSummary(list), (QStringList { "1::first, changed:1", "3::" + longText.left(20) + ":0" }));
    QCOMPARE(list.at(1).content, longText);
    ClipboardInfo next { QString(), QString(), QStringLiteral("next"), false };
    QVERIFY(manager.insertClipboard(next));
    QCOMPARE(next.id, QStringLiteral("4"));
}

void TestClipboardFavpos::favouritePositionsBelongToTheirPhone()
{
    TempAppFolder folder;
    AppDbManager manager;
    QVERIFY(manager.insertPos({ "p1", "phone-a", "Home", 48.5, 9.25 }));
    QVERIFY(manager.insertPos({ "p2", "phone-b", "Tom's place", -33.75, 151.5 }));
    // Nothing keeps two rows from sharing an id: both change and go together.
    QVERIFY(manager.insertPos({ "p1", "phone-a", "Home again", 1, 2 }));

    QCOMPARE(positionSummary(manager.getPositionInfo(QString())),
             (QStringList { "p1/phone-a/Home/48.5/9.25", "p2/phone-b/Tom's place/-33.75/151.5",
                            "p1/phone-a/Home again/1/2" }));
    QCOMPARE(positionSummary(manager.getPositionInfo(QStringLiteral("phone-b"))),
             QStringList { "p2/phone-b/Tom's place/-33.75/151.5" });
    // The argument has to be compared as plain text. Pasted between quotes in the statement, it
    // would make the condition true for all three rows.
    QCOMPARE(manager.getPositionInfo(QStringLiteral("' or ''='")).size(), 0);

    QVERIFY(manager.updatePos({ "p1", "phone-a", "Work", 10.5, 20.5 }));
    QCOMPARE(positionSummary(manager.getPositionInfo(QStringLiteral("phone-a"))),
             (QStringList { "p1/phone-a/Work/10.5/20.5", "p1/phone-a/Work/10.5/20.5" }));
    QVERIFY(manager.deletePos(QStringLiteral("p1")));
    QVERIFY(manager.deletePos(QStringLiteral("none")));
    QCOMPARE(positionSummary(manager.getPositionInfo(QString())),
             QStringList { "p2/phone-b/Tom's place/-33.75/151.5" });
}

QTEST_MAIN(TestClipboardFavpos)
#include "tst_clipboardfavpos.moc"
