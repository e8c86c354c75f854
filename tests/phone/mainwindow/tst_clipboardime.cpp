/*
 * Feeds text into a main window as input method events, key presses, phone events and direct
 * calls, then compares the bytes reaching the fake phone's channels, the synchronisation ring or
 * the desktop clipboard. A process-wide flag, read with isPhoneImeOurs(), picks the road: while it
 * is set, committed text and preedit go out on the clipboard channel; once cleared, the committed
 * text goes as a guest command followed by Ctrl+V. Channel checks compare only what arrived after
 * the fixture's marks, which EXPECT_INPUT and EXPECT_CLIPBOARD move on, so their order within a
 * test matters.
 */
#include "channels/CommandService.h"
#include "channels/GuestCommands.h"
#include "channels/PhoneEventSink.h"
#include "mainwindow/InputLines.h"
#include "mainwindow/InputSender.h"

#include "TestWaits.h"
#include "WindowInputFixture.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QSignalSpy>

// Text for the phone: the desktop input method's composition, the paste
// shortcut, the clipboards of both sides and the advanced paste.
class TestClipboardIme : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // Qt Test pairs a _data slot with its test by name, so both must be renamed together.
    void compositionForTheServiceKeyboard_data();
    void compositionForTheServiceKeyboard();
    void longTextGoesOutWhole();
    void pasteShortcutTypesTheClipboard();
    void phoneClipboardReachesTheDesktop();
    void customPasteGoesToEachPhone();
    void otherKeyboardPastesThroughThePhoneClipboard();

private:
    std::unique_ptr<WindowInputFixture> m_env;
};

namespace {
// A negative cursor leaves the Cursor attribute out altogether, which is a different case from a
// cursor at 0. The length of 1 in that attribute marks the cursor as visible; 0 would hide it.
QInputMethodEvent composition(const QString &commit, const QString &preedit, int cursor)
{
    QList<QInputMethodEvent::Attribute> attributes;
    attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, preedit.size(), QVariant());
    if (cursor >= 0)
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, cursor, 1, QVariant());
    QInputMethodEvent event(preedit, attributes);
    event.setCommitString(commit);
    return event;
}
} // namespace

void TestClipboardIme::init()
{
    m_env = std::make_unique<WindowInputFixture>();
    m_env->initialize();
    QVERIFY(isPhoneImeOurs());
}

// The flag outlives the window, and the test with another keyboard clears it. Without setting it
// again the check in init() would fail for whichever test ran next.
void TestClipboardIme::cleanup()
{
    m_env.reset();
    setPhoneImeOurs(true);
}

// The expected text is the commit, then the preedit between its markers, then the cursor block if
// the event had a cursor. Commit "ab", preedit "c" and cursor 1 give ab, c in its markers and 1 in
// the cursor markers.
void TestClipboardIme::compositionForTheServiceKeyboard_data()
{
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("commit, preedit and cursor")
        << "ab" << "c" << 1 << QByteArray("ab##PREEDITSTART##c##PREEDITEND####PREEDITCURSORSTART##1##PREEDITCURSOREND##");
    // An empty preedit still sends its pair of markers, with no cursor block after them.
    QTest::newRow("composition ends empty") << "" << "" << -1 << QByteArray("##PREEDITSTART####PREEDITEND##");
    QTest::newRow("commit only") << QStringLiteral("\u4f60\u597d") << "" << -1
                                 << QStringLiteral("\u4f60\u597d##PREEDITSTART####PREEDITEND##").toUtf8();
    // Position 0 is a real cursor and must produce its block.
    QTest::newRow("preedit with cursor at 0") << "" << "ni" << 0
                                              << QByteArray("##PREEDITSTART##ni##PREEDITEND##"
                                                            "##PREEDITCURSORSTART##0##PREEDITCURSOREND##");
}

void TestClipboardIme::compositionForTheServiceKeyboard()
{
    QFETCH(QString, commit);
    QFETCH(QString, preedit);
    QFETCH(int, cursor);
    QFETCH(QByteArray, text);
    QInputMethodEvent event = composition(commit, preedit, cursor);
    // The content area has the keyboard focus: its events reach the window too.
    QApplication::sendEvent(m_env->contentWidget(), &event);
    EXPECT_CLIPBOARD(*m_env, text);
    QCOMPARE(m_env->ringRecords("CLIPBOARD--"), "CLIPBOARD--" + text + "\nsynccmd\n");
    // Back serves as a fence: its two lines must be the first on the input channel, so a
    // composition that also sent key lines would fail here.
    m_env->window->clickBack();
    EXPECT_INPUT(*m_env, "KBDPR:158:0\nKBDRL:158:0\n");
}

// Each of the 5000 characters takes three bytes in UTF-8, so with the 30 bytes of markers the text
// is 15030 bytes long, and it must arrive on the channel and in the ring in one piece.
void TestClipboardIme::longTextGoesOutWhole()
{
    const QString longText(5000, QChar(0x4E2D));
    QInputMethodEvent event = composition(longText, QString(), -1);
    QApplication::sendEvent(m_env->window.get(), &event);
    const QByteArray text = longText.toUtf8() + "##PREEDITSTART####PREEDITEND##";
    QVERIFY(text.size() > 4096);
    EXPECT_CLIPBOARD(*m_env, text);
    QCOMPARE(m_env->ringRecords("CLIPBOARD--"), "CLIPBOARD--" + text + "\nsynccmd\n");
}

// Ctrl+V sends the desktop clipboard's text bare, without preedit markers. The Back lines that
// follow prove that no key lines for V (47) went to the phone.
void TestClipboardIme::pasteShortcutTypesTheClipboard()
{
    QApplication::clipboard()->setText(QStringLiteral("hello"));
    m_env->sendKey(QEvent::KeyPress, Qt::Key_V, 47, Qt::ControlModifier);
    m_env->sendKey(QEvent::KeyRelease, Qt::Key_V, 47, Qt::ControlModifier);
    EXPECT_CLIPBOARD(*m_env, "hello");
    m_env->window->clickBack();
    EXPECT_INPUT(*m_env, "KBDPR:158:0\nKBDRL:158:0\n");
}

void TestClipboardIme::phoneClipboardReachesTheDesktop()
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setText(QStringLiteral("desktop"));
    // The event carries no text of its own; the window takes it from the sink, so the sink has to
    // be filled first.
    PhoneEventSink::instance()->setPhoneClipboard(QStringLiteral("from phone"));
    QEvent arrived(PhoneEventSink::eventType(PhoneEventSink::PhoneClipboard));
    QApplication::sendEvent(m_env->window.get(), &arrived);
    QCOMPARE(clipboard->text(), QStringLiteral("from phone"));

    // The spy starts after the first delivery. The same text arriving again must not be written to
    // the desktop clipboard a second time.
    QSignalSpy changed(clipboard, &QClipboard::dataChanged);
    QApplication::sendEvent(m_env->window.get(), &arrived);
    QCOMPARE(changed.count(), 0);
    // The sink is shared by the whole process, so its text is emptied for later tests.
    PhoneEventSink::instance()->setPhoneClipboard(QString());
}

// The row for abcdefgh is the window's own phone. Rows for other phones become one ring record
// each, made of the first field, the separator and the third field; the row with a single field
// yields no record.
void TestClipboardIme::customPasteGoesToEachPhone()
{
    m_env->window->inputMethod()->sendCustomClipboard({{QStringLiteral("abcdefgh"), QStringLiteral("me"), QStringLiteral("mine")},
                                        {QStringLiteral("other001"), QStringLiteral("x"), QStringLiteral("one")},
                                        {QStringLiteral("short")},
                                        {QStringLiteral("other002"), QStringLiteral("x"), QStringLiteral("two")}});
    QCOMPARE(m_env->ringRecords("CLIPBOARDSINGLE--"),
             QByteArray("CLIPBOARDSINGLE--other001#$$#one\nsynccmd\nCLIPBOARDSINGLE--other002#$$#two\nsynccmd\n"));
    // The own phone's text is pasted on the phone itself and not mirrored.
    QCOMPARE(m_env->ringRecords("GUESTCMD--" + guestClipboardCommand("mine")), QByteArray());
}

void TestClipboardIme::otherKeyboardPastesThroughThePhoneClipboard()
{
    // The window asks the phone for its keyboard a second after it opened;
    // the answer names another keyboard.
    FakePhoneAgent::Script script;
    script.payloadWithReply = "com.example.other/.Ime\n## RESULT END ##\n";
    // The script has to be in place before the command service starts, as that is when the
    // keyboard query gets its answer. The wait outlasts the second the window takes to ask.
    m_env->channels->agent->setScript(script);
    QTest::qWait(1200);
    CommandService::getInstance()->startService();
    QTRY_VERIFY_WITH_TIMEOUT(!isPhoneImeOurs(), TestWaits::reply);
    // The command service is one per process and runs its queue in order:
    // commands earlier tests left in it (the advanced paste's own phone) run
    // now, and their paste keys go out on the input channel. A marker sent from
    // the reply of a command queued behind them shows where this test's input
    // starts.
    const QByteArray marker = InputLines::keyRelease(1, 0);
    QVERIFY(sendGuestCmd("true", [marker](const QByteArray &) { sendVInput(marker, false); }, false));
    QTRY_VERIFY_WITH_TIMEOUT(m_env->newInput().endsWith(marker), TestWaits::reply);
    // Moves the mark past everything received so far, marker included, so that the next check sees
    // only this test's keys.
    m_env->inputMark = m_env->receivedOn(VInputSocket).size();

    QInputMethodEvent event = composition(QStringLiteral("ab"), QStringLiteral("c"), 1);
    QApplication::sendEvent(m_env->window.get(), &event);
    // Only the commit "ab" is pasted: Ctrl (29) and V (47) go down and come up in reverse order.
    // The preedit "c" is not sent, and the clipboard channel stays empty.
    EXPECT_INPUT(*m_env, "KBDPR:29:1\nKBDPR:47:1\nKBDRL:47:0\nKBDRL:29:0\n");
    QTRY_VERIFY_WITH_TIMEOUT(m_env->receivedOn(CommandSocket).contains(guestClipboardCommand("ab") + '\n'), TestWaits::reply);
    QCOMPARE(m_env->newClipboard(), QByteArray());

    // Stopped here because the service would otherwise keep running after cleanup() has removed
    // the fake phone.
    CommandService::getInstance()->stopService();
    QVERIFY(CommandService::getInstance()->wait(TestWaits::reply));
}

// The Q_OBJECT class is declared in a .cpp file, so moc's code for it has to be included after it.
QTEST_MAIN(TestClipboardIme)
#include "tst_clipboardime.moc"
