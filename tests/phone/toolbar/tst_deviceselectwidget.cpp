/*
 * Drives DeviceSelectWidget against a ScriptedConsole that plays the remote side. A typical test
 * scripts an answer, calls loadDeviceList(), waits for sig_loaded and then reads the outcome from
 * the model, the list view, the delegate or the signals a click emits. The console and the VMInfo
 * are rebuilt around each test function, and for each data row of a table-driven one, so scripted
 * answers and recorded requests do not carry over. Answers go through the real encoder, which
 * means decoding and parsing are exercised along with the rows.
 */
#include "phone/mainwindow/ScriptedConsole.h"
#include "WidgetTestEnv.h"

#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "toolbar/DeviceSelectWidget.h"
#include "util/StartParams.h"

#include <QJsonArray>
#include <QListView>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

// The title's phone list: the console's answer (late, lost, hostile) turned
// into rows, how each row looks and what a click on it does.
class TestDeviceSelectWidget : public QObject
{
    Q_OBJECT
private slots:
    // When this check fails, Qt Test skips the test functions of the class.
    void initTestCase() { QVERIFY(WidgetTestEnv::setUp()); }
    void init();
    void cleanup();

    void listHeightShowsTenRows_data();
    void listHeightShowsTenRows();
    void rowsTellWhoCanTakeTheWindow();
    void clicksSwitchOnlyToUsableRows();
    void emptyAnswersAreAskedAgain_data();
    void emptyAnswersAreAskedAgain();
    void hostileAnswersGiveNoRows_data();
    void hostileAnswersGiveNoRows();
    void busyRowShowsWhileTheConsoleThinks();
    void longNamesStopBeforeTheCheckMark();

private:
    // Wraps the array as {"devices": [...]} and encodes it, giving the text form in which the
    // scripted console hands out its answers.
    static QString answerWith(const QJsonArray &devices)
    {
        return QString::fromLatin1(encodeStartText(QJsonObject{{"devices", devices}}));
    }
    // Ids run p0, p1, ... and so never equal the id set in init(); every generated phone is one
    // that can be switched to.
    static QJsonArray phones(int count)
    {
        QJsonArray devices;
        for (int i = 0; i < count; ++i)
            devices.append(QJsonObject{{"uuid", QStringLiteral("p%1").arg(i)},
                                       {"nametag", QStringLiteral("Phone %1").arg(i)},
                                       {"enableswitch", true}});
        return devices;
    }
    // Loads the list from one answer and waits for it.
    void load(DeviceSelectWidget *list, const QString &answer)
    {
        // The answer has to be scripted and the spy connected before loading starts, or the
        // request could meet an unprepared console and the signal could go unrecorded. A failed
        // QVERIFY returns from this helper only, so the calling test still runs its own checks.
        m_console->answerAll(answer);
        QSignalSpy loaded(list, &DeviceSelectWidget::sig_loaded);
        list->loadDeviceList();
        QVERIFY(loaded.wait(TestWaits::reply));
    }

    // Declared before the console, so it is destroyed after it, the same order cleanup() uses.
    std::unique_ptr<VMInfo> m_info;
    std::unique_ptr<ScriptedConsole> m_console;
};

void TestDeviceSelectWidget::init()
{
    // This id marks the window's own phone: tests reuse it for the "Mine" row, and the expected
    // request text ends with it.
    m_info.reset(new VMInfo("a1b2c3d4", "127.0.0.1", 1, QStringLiteral("t"), 1.0));
    m_console = std::make_unique<ScriptedConsole>();
}

void TestDeviceSelectWidget::cleanup()
{
    // Requests still running in the global pool get time to finish before the console and the
    // VMInfo go away; resetting first could pull them from under a worker.
    QThreadPool::globalInstance()->waitForDone(TestWaits::reply);
    m_console.reset();
    m_info.reset();
}

void TestDeviceSelectWidget::listHeightShowsTenRows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("height");
    // A row is 36 units high before scaling, and 1 pixel is added after truncation: at scale 1
    // three rows give 109. Twelve rows would need 432, but the height stops at ten rows, 361.
    QTest::newRow("none") << 0 << 1;
    QTest::newRow("three") << 3 << int(108 * gScale) + 1;
    QTest::newRow("ten") << 10 << int(360 * gScale) + 1;
    QTest::newRow("twelve scroll") << 12 << int(360 * gScale) + 1;
}

void TestDeviceSelectWidget::listHeightShowsTenRows()
{
    QFETCH(int, count);
    QFETCH(int, height);
    DeviceSelectWidget list(nullptr);
    load(&list, answerWith(phones(count)));
    // The cap concerns the height alone; with twelve phones the model still holds twelve rows.
    QCOMPARE(list.model()->rowCount(), count);
    QCOMPARE(list.listView()->height(), height);
    QCOMPARE(list.width(), int(224 * gScale));
}

void TestDeviceSelectWidget::rowsTellWhoCanTakeTheWindow()
{
    // The own phone and "Busy" carry the same enableswitch value, so only the id can account for
    // their different looks. The last entry has no nametag, which leaves just the suffix as its
    // text.
    const QJsonArray devices{QJsonObject{{"uuid", "a1b2c3d4"}, {"nametag", "Mine"}, {"enableswitch", false}},
                             QJsonObject{{"uuid", "p2"}, {"nametag", "Busy"}, {"enableswitch", false}},
                             QJsonObject{{"uuid", "p3"}, {"nametag", "Free"}, {"enableswitch", true}},
                             QJsonObject{{"uuid", "p4"}, {"enableswitch", "yes"}}};
    DeviceSelectWidget list(nullptr);
    load(&list, answerWith(devices));
    QStandardItemModel *model = list.model();
    QCOMPARE(model->rowCount(), 4);
    // The two colours are sampled from the widget rather than fixed here; the test needs them to
    // differ and the other rows to match one of them.
    const QColor black = DeviceSelectDelegate::textColor(model->index(0, 0));
    const QColor grey = DeviceSelectDelegate::textColor(model->index(1, 0));
    QVERIFY(black != grey);
    struct Row
    {
        QString text;
        bool enabled;
        QColor colour;
    };
    const Row expected[] = {{"Mine", false, black},
                            {"BusyLb_DeviceCannotSwitch", false, grey},
                            {"Free", true, black},
                            // A value of another type counts as "cannot switch".
                            {"Lb_DeviceCannotSwitch", false, grey}};
    for (int i = 0; i < 4; ++i) {
        const QModelIndex index = model->index(i, 0);
        QCOMPARE(index.data().toString(), expected[i].text);
        QCOMPARE(bool(model->flags(index) & Qt::ItemIsEnabled), expected[i].enabled);
        QVERIFY(!(model->flags(index) & Qt::ItemIsSelectable));
        QCOMPARE(DeviceSelectDelegate::textColor(index), expected[i].colour);
    }
}

void TestDeviceSelectWidget::clicksSwitchOnlyToUsableRows()
{
    const QJsonArray devices{QJsonObject{{"uuid", "a1b2c3d4"}, {"nametag", "Mine"}, {"enableswitch", false}},
                             QJsonObject{{"uuid", "p2"}, {"nametag", "Busy"}, {"enableswitch", false}},
                             QJsonObject{{"nametag", "No id"}, {"enableswitch", true}},
                             QJsonObject{{"uuid", "p4"}, {"nametag", "Free"}, {"enableswitch", true}}};
    DeviceSelectWidget list(nullptr);
    load(&list, answerWith(devices));
    QSignalSpy hide(&list, &DeviceSelectWidget::sig_manualHide);
    // Own phone, busy phone, then an enabled phone without an id.
    for (int row : {0, 1, 2})
        list.onListClicked(list.model()->index(row, 0));
    // A row without an id is offered but leads nowhere: the list stays open.
    QVERIFY(list.model()->flags(list.model()->index(2, 0)) & Qt::ItemIsEnabled);
    QCOMPARE(hide.count(), 0);
    list.onListClicked(list.model()->index(3, 0));
    QCOMPARE(hide.count(), 1);
}

void TestDeviceSelectWidget::emptyAnswersAreAskedAgain_data()
{
    QTest::addColumn<int>("emptyAnswers");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("rows");
    // Four empty answers and a real one make five requests and two rows. With nine empty ones the
    // widget gives up after the fifth request, yet still emits sig_loaded.
    QTest::newRow("fifth answers") << 4 << 5 << 2;
    QTest::newRow("never answers") << 9 << 5 << 0;
}

void TestDeviceSelectWidget::emptyAnswersAreAskedAgain()
{
    QFETCH(int, emptyAnswers);
    QFETCH(int, asked);
    QFETCH(int, rows);
    int calls = 0;
    const QString answer = answerWith(phones(2));
    // The counter rises before the comparison, so with emptyAnswers at 4 calls 1 to 4 return
    // nothing and call 5 returns the list.
    m_console->answerWith([&calls, emptyAnswers, answer](const QString &) {
        return ++calls <= emptyAnswers ? QString() : answer;
    });
    DeviceSelectWidget list(nullptr);
    QSignalSpy loaded(&list, &DeviceSelectWidget::sig_loaded);
    list.loadDeviceList();
    QVERIFY(loaded.wait(TestWaits::reply));
    QStringList expected;
    for (int i = 0; i < asked; ++i)
        expected << QStringLiteral("getcurrentlist##a1b2c3d4");
    // Comparing the whole list checks the number of requests and the wording of each one.
    QCOMPARE(m_console->asked(), expected);
    QCOMPARE(list.model()->rowCount(), rows);
}

void TestDeviceSelectWidget::hostileAnswersGiveNoRows_data()
{
    QTest::addColumn<QString>("answer");
    // The cases break at successive stages: the encoding, the cipher, the JSON text, the type of
    // "devices" and the type of its elements.
    QTest::newRow("not base64") << QStringLiteral("%%%% not base64 ####");
    QTest::newRow("not enciphered") << QString::fromLatin1(QByteArray("{\"devices\":[]}").toBase64());
    QTest::newRow("not json") << QString::fromLatin1(encodeStartText(QJsonObject()).left(12));
    QTest::newRow("devices not an array") << QString::fromLatin1(
        encodeStartText(QJsonObject{{"devices", QJsonObject{{"uuid", "p1"}}}}));
    QTest::newRow("elements not objects") << answerWith(QJsonArray{"p1", 7, QJsonArray{}});
}

void TestDeviceSelectWidget::hostileAnswersGiveNoRows()
{
    QFETCH(QString, answer);
    DeviceSelectWidget list(nullptr);
    load(&list, answer);
    QCOMPARE(list.model()->rowCount(), 0);
    // Unlike an empty answer, an unusable one is not asked for again.
    QCOMPARE(m_console->asked().size(), 1);
}

void TestDeviceSelectWidget::busyRowShowsWhileTheConsoleThinks()
{
    QSemaphore release;
    const QString answer = answerWith(phones(3));
    // Holds the answer back until the test releases it. The timeout keeps the worker from blocking
    // forever if a check fails first.
    m_console->answerWith([&release, answer](const QString &) {
        release.tryAcquire(1, TestWaits::reply);
        return answer;
    });
    DeviceSelectWidget list(nullptr);
    QSignalSpy loaded(&list, &DeviceSelectWidget::sig_loaded);
    list.loadDeviceList();
    // The GUI thread goes on while the console is asked.
    QCOMPARE(list.model()->rowCount(), 1);
    const QModelIndex busy = list.model()->index(0, 0);
    QVERIFY(busy.data(DeviceSelectWidget::kBusyRole).toBool());
    QVERIFY(!(list.model()->flags(busy) & Qt::ItemIsEnabled));
    QSignalSpy hide(&list, &DeviceSelectWidget::sig_manualHide);
    list.onListClicked(busy);
    QCOMPARE(hide.count(), 0);
    release.release();
    QVERIFY(loaded.wait(TestWaits::reply));
    // The placeholder is replaced, not kept on top: three rows, not four.
    QCOMPARE(list.model()->rowCount(), 3);
    QVERIFY(!list.model()->index(0, 0).data(DeviceSelectWidget::kBusyRole).toBool());
}

void TestDeviceSelectWidget::longNamesStopBeforeTheCheckMark()
{
    const QString longName(200, QLatin1Char('W'));
    // Only the second row has the own id, so the first one shows the text limit without a check
    // mark.
    const QJsonArray devices{QJsonObject{{"uuid", "p1"}, {"nametag", longName}, {"enableswitch", true}},
                             QJsonObject{{"uuid", "a1b2c3d4"}, {"nametag", longName}, {"enableswitch", true}}};
    DeviceSelectWidget list(nullptr);
    load(&list, answerWith(devices));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Grabbing the viewport keeps the pixels in the same coordinates that visualRect() returns.
    const QImage picture = list.listView()->viewport()->grab().toImage();
    for (int row = 0; row < 2; ++row) {
        const QRect rect = list.listView()->visualRect(list.model()->index(row, 0));
        const QRect text = DeviceSelectDelegate::textRect(rect);
        QVERIFY(text.right() < DeviceSelectDelegate::checkMarkAt(rect).x());
        // Text reaches near the end of its space and never into the mark's.
        int darkInText = 0;
        int darkBeyond = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            // Starts 20 pixels inside the text's right edge, so a name cut off much too early
            // leaves no dark pixels there.
            for (int x = text.right() - 20; x < rect.right(); ++x) {
                const bool dark = qGray(picture.pixel(x, y)) < 100;
                if (x <= text.right())
                    darkInText += dark;
                else if (row == 0)
                    darkBeyond += dark;
            }
        }
        QVERIFY2(darkInText > 0, qPrintable(QStringLiteral("row %1").arg(row)));
        QCOMPARE(darkBeyond, 0);
    }
}

QTEST_MAIN(TestDeviceSelectWidget)
#include "tst_deviceselectwidget.moc"
