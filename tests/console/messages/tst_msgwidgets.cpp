/*
 * Drives the widgets that show messages: the HTML built for them, the sorting of link addresses,
 * the message box and the notice that scrolls or stands in the toolbar. loadMessages() fills the
 * shared MsgBoxData, from which the box and the play window both take their messages. The play
 * window's room comes from m_host over the message center, so a test sets m_host.width before
 * play() to choose between standing and scrolling. The store runs on the real clock here, hence
 * the waits and the short intervals.
 */
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"

#include "bus/MessageCenter.h"
#include "messages/BarrageView.h"
#include "messages/MsgBoxData.h"
#include "messages/MsgBoxDialog.h"
#include "messages/MsgBoxItem.h"
#include "messages/MsgHtml.h"
#include "messages/MsgListWidget.h"
#include "messages/MsgPlayWindow.h"
#include "phone_model/UserManager.h"
#include "TestWaits.h"

#include <QJsonArray>
#include <QListView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>
#include <QtTest>

#include <memory>

namespace {
const QString kShownTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Dates are counted from the real time, so that the message is current whenever the test runs:
// begun daysAgo days ago, ending in five days.
QJsonObject shownMessage(const QString &id, const QString &title, int displayTime, int daysAgo)
{
    const QDateTime now = QDateTime::currentDateTime();
    return QJsonObject { { "id", id },
                         { "title", title },
                         { "body", "<i>body</i>" },
                         { "linkurl", "http://127.0.0.1/" },
                         { "date", now.addDays(-daysAgo).toString(kShownTimeFormat) },
                         { "enddate", now.addDays(5).toString(kShownTimeFormat) },
                         { "showtimes", "3" },
                         { "status", "1" },
                         { "displayTime", QString::number(displayTime) } };
}

// Serves the notice area's width.
class WidthHost : public QObject
{
    Q_OBJECT
public:
    int width = 0;
    // Found by its name as a string when registered in initTestCase(), so a renaming here goes
    // unnoticed by the compiler.
    Q_INVOKABLE QVariant barrageWidth(QVariant *) { return width; }
};
} // namespace

class MsgWidgetsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempAppFolder> m_folder;
    WidthHost m_host;

    // Starts from an empty store with no stored messages; applyLocal() has to be called even so,
    // since nothing can be picked before it.
    void loadMessages(const QJsonArray &data)
    {
        MsgBoxData *store = MsgBoxData::getInstance();
        store->clear();
        store->applyLocal({});
        QVERIFY(store->applyReply(QJsonDocument(QJsonObject { { "rc", 0 }, { "data", data } }).toJson()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(WidgetTestEnv::setUp());
        m_folder = std::make_unique<TempAppFolder>();
        MessageCenter::defaultCenter()->registerModuleServiceMessage("GET_BARRAGE_WIDTH", "barrageWidth", &m_host);
    }

    void init()
    {
        UserManager::getInstance()->username = QString::fromLatin1(QTest::currentTestFunction());
    }

    void markupIsEscapedWhereItIsNoMarkup()
    {
        MsgInfo info;
        info.title = "Tips & <tricks>";
        info.body = "<b>kept</b>";
        info.linkurl = "http://x/?a=1&b=\"2\"";
        const QString html = MsgHtml::buildHtml(info, "Details", "Install");
        // The title is plain text and gets escaped, while the body is markup and passes as it is.
        // In the link the quotes are escaped too, as a bare one would end the href attribute
        // early.
        QVERIFY(html.contains("<h3><b>Tips &amp; &lt;tricks&gt;</b></h3>"));
        QVERIFY(html.contains("<p><b>kept</b><br/><br/>Details<br/><a href=\"http://x/?a=1&amp;b=&quot;2&quot;\">"));
        info.linkurl = "app:install";
        QVERIFY(MsgHtml::buildHtml(info, "Details", "Install").contains("<a href=\"app:install\">Install</a>"));
        // A console page address gets no anchor in this HTML, though linkTarget() does know it as
        // 2.
        info.linkurl = "link://2:1";
        QVERIFY(!MsgHtml::buildHtml(info, "Details", "Install").contains("<a "));
        QVERIFY(MsgHtml::noticeText(info, "#ffffff").startsWith("<div><b style='color:#ffffff'>Tips &amp; &lt;tricks&gt;</b>"));
    }

    void linksGoWhereTheyMay_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("target");
        QTest::newRow("http") << "http://127.0.0.1/" << 1;
        QTest::newRow("https") << "https://127.0.0.1/" << 1;
        // The whole scheme has to match, not just a leading "http".
        QTest::newRow("http-like scheme") << "httpx://127.0.0.1/" << 0;
        QTest::newRow("console page") << "link://2:1" << 2;
        // buildHtml() does make an anchor for this address, but linkTarget() has no target for it
        // and answers 0.
        QTest::newRow("install") << "app:install" << 0;
        QTest::newRow("file") << "file:///etc/passwd" << 0;
        // The comparison minds the case, so even a valid web address in capitals gets 0.
        QTest::newRow("upper case") << "HTTP://127.0.0.1/" << 0;
    }

    void linksGoWhereTheyMay()
    {
        QFETCH(QString, address);
        QFETCH(int, target);
        QCOMPARE(MsgHtml::linkTarget(address), target);
    }

    void boxOpensTheNewestAndDropsTheMark()
    {
        loadMessages({ shownMessage("old", "Old", 0, 3), shownMessage("new", "New", 0, 1) });
        MsgInfo picked;
        // Both messages are picked first, because a showing is what puts a message among the local
        // ones and marks it unread.
        QVERIFY(MsgBoxData::getInstance()->getNextNotice(picked));
        QVERIFY(MsgBoxData::getInstance()->getNextNotice(picked));
        QVERIFY(MsgBoxData::getInstance()->hasUnreadNotice());
        MsgBoxDialog dialog(nullptr);
        // Message bodies reach the page with their markup intact, so a script in one would
        // otherwise run.
        QVERIFY(!dialog.webView()->settings()->testAttribute(QWebSettings::JavascriptEnabled));
        QSignalSpy allRead(&dialog, &MsgBoxDialog::allMsgRead);
        dialog.reloadMessages();
        QCOMPARE(dialog.list()->count(), 2);
        // Dated at their first showing, a moment apart: the later pick is newer.
        QTRY_VERIFY(dialog.isDeleteShown());
        // Compared with row 0 and not with a fixed id: dates are kept to the second, and two picks
        // in the same second carry equal ones.
        const QString opened = dialog.currentMessage().newsid;
        QCOMPARE(opened, dialog.list()->itemAt(0)->info().newsid);
        QVERIFY(!dialog.list()->itemAt(0)->isMarkShown());
        QVERIFY(dialog.list()->itemAt(1)->isMarkShown());
        QCOMPARE(allRead.count(), 0);
        // Emitting the view's signal takes the place of a mouse click on the second row. Opening
        // that row reads the last unread message, hence the single allMsgRead.
        emit dialog.list()->view()->clicked(dialog.list()->view()->model()->index(1, 0));
        QCOMPARE(allRead.count(), 1);
        dialog.onDeleteClicked();
        QCOMPARE(dialog.list()->count(), 1);
        // After a deletion the remaining message is opened by itself, and the delete button
        // returns with it. Once the second is deleted too, only the empty page is left.
        QTRY_VERIFY(dialog.isDeleteShown());
        dialog.onDeleteClicked();
        QVERIFY(dialog.isEmptyPageShown());
        QVERIFY(!dialog.isDeleteShown());
    }

    void noticesScrollStandStillAndCloseOnce()
    {
        loadMessages({ shownMessage("still", "Still", 5000, 1), shownMessage("never", "Negative", -300, 1) });
        MsgPlayWindow window(nullptr);
        window.resize(600, 28);
        window.setIntervals(5, 5, 50, 1);
        QSignalSpy shown(&window, &MsgPlayWindow::showMsg);
        // Far more room than the notice needs: with a display time above 0 it stands at x 0 and
        // does not scroll.
        m_host.width = 2000;
        window.play();
        QTRY_COMPARE(shown.count(), 1);
        QVERIFY(window.isStill());
        // isPlaying() tells of scrolling only, so it is false while a notice stands.
        QVERIFY(!window.isPlaying());
        QCOMPARE(window.barrage()->strip()->x(), 0);
        // Host starts while it stands: one pick waits, however often asked.
        window.prepPlay();
        window.prepPlay();
        QVERIFY(window.isPickPending());
        // Closing ends the standing notice ahead of its 5000 display time. The waiting pick must
        // outlive the close, as it brings the second notice.
        window.doClose();
        QCOMPARE(shown.last().at(0).toBool(), false);
        QVERIFY(window.isPickPending());
        // A negative display time scrolls like 0 and ends when the strip has left.
        QTRY_VERIFY(window.isPlaying());
        QCOMPARE(window.currentMessage().newsid, QStringLiteral("never"));
        // The message came with -300, which the store's parser keeps; the play window has turned
        // it into 0.
        QCOMPARE(window.currentMessage().displaytime, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isPlaying(), TestWaits::reply);
        QCOMPARE(shown.last().at(0).toBool(), false);
    }

    void wideNoticeScrollsAndPausesUnderTheMouse()
    {
        loadMessages({ shownMessage("wide", "A title much wider than the room the host offers", 5000, 1) });
        MsgPlayWindow window(nullptr);
        window.resize(300, 28);
        // The last value is the scroll tick in milliseconds. At a full second, the timer is
        // unlikely to add a step between the counts below, so the ticks called by hand can be
        // counted exactly.
        window.setIntervals(5, 5, 60000, 1000);
        // Less room than the title needs, so the notice scrolls in spite of its display time of
        // 5000, which becomes 0.
        m_host.width = 10;
        window.play();
        QTRY_VERIFY(window.isPlaying());
        QCOMPARE(window.currentMessage().displaytime, 0);
        BarrageView *bar = window.barrage();
        const int before = bar->stepCount();
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(bar, &enter);
        // A tick under the mouse adds no step, and the time spent there is not made up: after the
        // leave event one tick gives exactly one step.
        window.onScrollTick();
        QCOMPARE(bar->stepCount(), before);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(bar, &leave);
        window.onScrollTick();
        QCOMPARE(bar->stepCount(), before + 1);
    }

    // A busy event loop lets the scroll's ticks through late: the notice keeps
    // its pace by the clock, rather than stand in the toolbar's place for as
    // many times its length as the ticks are late.
    void lateTicksKeepTheNoticesPace()
    {
        loadMessages({ shownMessage("late", "A title much wider than the room the host offers", 5000, 1) });
        MsgPlayWindow window(nullptr);
        window.resize(300, 28);
        // A tick of 20 ms, so the sleep of 400 ms below is worth 20 steps.
        window.setIntervals(5, 5, 60000, 20);
        m_host.width = 10;
        window.play();
        QTRY_VERIFY(window.isPlaying());
        BarrageView *bar = window.barrage();
        const int before = bar->stepCount();
        // Twenty ticks' time pass before the next tick comes.
        QThread::msleep(400);
        // The sleep blocked the event loop, so this one call has to make up for the ticks that
        // never came. Counting calls would give 1 step; going by the clock gives about 20, and
        // asking for 15 leaves some slack.
        window.onScrollTick();
        QVERIFY2(bar->stepCount() >= before + 15, qPrintable(QString::number(bar->stepCount() - before)));
    }
};

QTEST_MAIN(MsgWidgetsTest)
#include "tst_msgwidgets.moc"
