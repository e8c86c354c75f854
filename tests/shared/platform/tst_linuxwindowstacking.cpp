#include "platform/LinuxWindowStacking.h"
#include "RaiseLog.h"

#include <QDialog>
#include <QMenu>
#include <QWidget>
#include <QtTest>

// Without a window manager nothing keeps a window's dialogs above it: a
// window lifted, or made anew by a hint change, would cover them.
class TestLinuxWindowStacking : public QObject
{
    Q_OBJECT
private slots:
    void ownedWindowsFollowTheirWindowUp();
};

void TestLinuxWindowStacking::ownedWindowsFollowTheirWindowUp()
{
    LinuxWindowStacking stacking;
    QWidget window;
    window.resize(400, 300);
    auto *panel = new QDialog(&window);
    auto *sheet = new QDialog(panel);
    auto *closed = new QDialog(&window);
    auto *menu = new QMenu(&window);
    auto *child = new QWidget(&window);
    window.show();
    panel->show();
    sheet->show();
    menu->popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!closed->isVisible());

    RaiseLog log;
    log.watch(&window, QStringLiteral("window"));
    log.watch(panel, QStringLiteral("panel"));
    log.watch(sheet, QStringLiteral("sheet"));
    log.watch(closed, QStringLiteral("closed"));
    log.watch(menu, QStringLiteral("menu"));
    log.watch(child, QStringLiteral("child"));

    const QStringList expected{QStringLiteral("window"), QStringLiteral("panel"), QStringLiteral("sheet")};
    stacking.bringToFront(&window);
    QCOMPARE(log.raised, expected);

    // The hint change makes the window anew, on top of everything.
    log.raised.clear();
    const QRect geometry = window.geometry();
    stacking.setTopMost(&window, true);
    QVERIFY(window.isVisible());
    QCOMPARE(window.geometry(), geometry);
    QCOMPARE(log.raised.mid(log.raised.indexOf(QStringLiteral("panel"))), expected.mid(1));
    log.raised.clear();
    stacking.setTopMost(&window, false);
    QCOMPARE(log.raised.mid(log.raised.indexOf(QStringLiteral("panel"))), expected.mid(1));
}

QTEST_MAIN(TestLinuxWindowStacking)
#include "tst_linuxwindowstacking.moc"
