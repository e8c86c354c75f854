/*
 * Drives the clipboard dialog through its own widgets and checks the result in three places: the
 * visible list, the history database and the signals that carry text to the phone. Copying to the
 * application clipboard fills the history, while a scripted console supplies the device lists for
 * the per-phone editor. The cases share one database and one synchroniser, so init() empties the
 * history and cleanup() stops synchronisation. Device requests run on pool threads, so the tests
 * wait for a signal or for the pool before they count questions.
 */
#include "phone/mainwindow/ScriptedConsole.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"

#include "common/SynchronizerManager.h"
#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "database/AppDbManager.h"
#include "toolbar/ClipboardContentWidget.h"
#include "toolbar/ClipboardDialog.h"
#include "toolbar/CustomClipboardFrame.h"
#include "toolbar/CustomTextEdit.h"
#include "util/StartParams.h"
#include "widgets/AutoHideScrollArea.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <memory>

// The clipboard dialog against a history file of its own: texts the PC copies
// become entries (ten at most, locked ones kept), what each mode sends, and
// the per-phone editor fed by the console's answers.
class TestClipboardDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void historyKeepsTheTenNewestAndTheLocked();
    void historyComesBackFromTheFile();
    void clearKeepsLockedEntries();
    void largeTextIsStoredWholeAndShownAsOneLine();
    void modesSwitchWhatIsEditable();
    void sendRules();
    void bothColumnsKeepTheDialogsMargins();
    void perPhoneLinesFollowTheRows();
    void typedTextsSurviveARefresh();
    void unreadableAnswersGiveNoRows_data();
    void unreadableAnswersGiveNoRows();
    void emptyDeviceListsAreAskedForAgain();
    void lineLimitOnlyCutsLines();
    void cursorStaysInView();

private:
    // Builds a console answer in the encoded form that the per-phone frame reads, with the given
    // array under "devices".
    static QString answerWith(const QJsonArray &devices)
    {
        return QString::fromLatin1(encodeStartText(QJsonObject{{"devices", devices}}));
    }
    // A row without the expected entry widget shows up as "?", so a comparison fails with a
    // readable list instead of a null access.
    static QStringList texts(const ClipboardDialog &dialog)
    {
        // Top row first, as the user reads them.
        QStringList out;
        for (int row = 0; row < dialog.historyList()->count(); ++row) {
            auto *entry = qobject_cast<ClipboardContentWidget *>(
                dialog.historyList()->itemWidget(dialog.historyList()->item(row)));
            out << (entry ? entry->info().content : QStringLiteral("?"));
        }
        return out;
    }
    // Reads the database rather than the dialog, oldest entry first, and marks locked entries with
    // a star: "text 1*" is a locked "text 1".
    static QStringList stored()
    {
        QStringList out;
        for (const ClipboardInfo &info : AppDbManager::getInstance()->clipboardList())
            out << info.content + (info.lock ? QStringLiteral("*") : QString());
        return out;
    }
    // The tests look at the list right after this call without running the event loop, so they
    // depend on the dialog taking the text in while the clipboard reports the change.
    static void copy(const QString &text) { QApplication::clipboard()->setText(text); }
    // Returns null when no entry has the text, which the tests use to show that an entry is gone.
    static ClipboardContentWidget *entryWith(const ClipboardDialog &dialog, const QString &text)
    {
        for (ClipboardContentWidget *entry : dialog.entries())
            if (entry->info().content == text)
                return entry;
        return nullptr;
    }
    // Fetches rows through the real request path. The spy exists before the request so that the
    // signal cannot be missed, and its wait runs the event loop that delivers the answer. A
    // readable list costs one question, which later counts of asked() include as their leading 1.
    void loadRows(ClipboardDialog &dialog, const QString &answer)
    {
        m_console->answerAll(answer);
        QSignalSpy answered(dialog.advancedFrame(), &CustomClipboardFrame::sig_devicesAnswered);
        dialog.advancedFrame()->requestDevices();
        QVERIFY(answered.wait(TestWaits::reply));
    }

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<VMInfo> m_info;
    std::unique_ptr<ScriptedConsole> m_console;
    QString m_syncId;
};

void TestClipboardDialog::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    // The window's database is one per process: one folder for all cases.
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(m_folder->isValid());
    // The process number keeps the synchronisation names of test runs going on at once apart. The
    // remainder limits the length: process 12345678 gives "c2345678".
    m_syncId = QStringLiteral("c%1").arg(QCoreApplication::applicationPid() % 10000000);
}

// Every case starts with an empty history and an empty clipboard, since both outlive the dialog of
// the case before.
void TestClipboardDialog::init()
{
    for (const ClipboardInfo &info : AppDbManager::getInstance()->clipboardList())
        AppDbManager::getInstance()->deleteClipboard(info.id);
    QApplication::clipboard()->clear();
    // The dialogs are not handed this phone, yet its id appears as vmName in their entries and in
    // the question to the console, so it has to exist before a dialog is built.
    m_info.reset(new VMInfo("a1b2c3d4", "127.0.0.1", 1, QStringLiteral("t"), 1.0));
    m_console = std::make_unique<ScriptedConsole>();
}

// The order matters. Pool threads finish first, then the results they queued are delivered, and
// only then do the console and the phone go, which a running request may still use.
void TestClipboardDialog::cleanup()
{
    QThreadPool::globalInstance()->waitForDone(TestWaits::reply);
    QCoreApplication::processEvents();
    SynchronizerManager::getInstance()->stopSync();
    m_console.reset();
    m_info.reset();
}

void TestClipboardDialog::historyKeepsTheTenNewestAndTheLocked()
{
    ClipboardDialog dialog(nullptr);
    // Page 1 of the stack stands for an empty history, page 0 for the list.
    QCOMPARE(dialog.historyStack()->currentIndex(), 1);
    for (int i = 1; i <= 10; ++i)
        copy(QStringLiteral("text %1").arg(i));
    QCOMPARE(dialog.entries().size(), 10);
    QCOMPARE(dialog.historyStack()->currentIndex(), 0);
    QCOMPARE(texts(dialog).first(), QStringLiteral("text 10"));
    QCOMPARE(dialog.entries().first()->info().vmName, QStringLiteral("a1b2c3d4"));

    // A text already kept neither doubles nor moves up.
    copy(QStringLiteral("text 3"));
    QCOMPARE(texts(dialog).first(), QStringLiteral("text 10"));
    QCOMPARE(dialog.entries().size(), 10);

    // The oldest unlocked entry gives way, in the list and in the file.
    entryWith(dialog, "text 1")->lockButton()->click();
    // With "text 1" locked, "text 2" is the oldest entry that may go, and the total stays at ten.
    copy(QStringLiteral("text 11"));
    QVERIFY(entryWith(dialog, "text 1"));
    QVERIFY(!entryWith(dialog, "text 2"));
    QCOMPARE(stored().size(), 10);
    QVERIFY(stored().contains("text 1*"));
    QVERIFY(!stored().contains("text 2"));
    QCOMPARE(texts(dialog).first(), QStringLiteral("text 11"));

    // All ten locked: a new text is kept nowhere.
    for (ClipboardContentWidget *entry : dialog.entries())
        if (!entry->info().lock)
            entry->lockButton()->click();
    // The refusal is checked on both ways in: the direct call reports it by returning false, and a
    // copy leaves list and database as they were.
    ClipboardInfo refused{QString(), QString(), QStringLiteral("text 12"), false};
    QVERIFY(!dialog.addRecord(refused));
    copy(QStringLiteral("text 12"));
    QCOMPARE(dialog.entries().size(), 10);
    QVERIFY(!stored().join(",").contains("text 12"));
    // An empty clipboard adds nothing.
    QApplication::clipboard()->clear();
    QCOMPARE(dialog.entries().size(), 10);
}

void TestClipboardDialog::historyComesBackFromTheFile()
{
    {
        // The inner block destroys this dialog before the next one is built, so what the second
        // shows can only come from the database.
        ClipboardDialog dialog(nullptr);
        for (const char *text : {"one", "two", "three"})
            copy(QString::fromLatin1(text));
        entryWith(dialog, "two")->lockButton()->click();
        entryWith(dialog, "three")->deleteButton()->click();
        // Deleting is polled for, unlike locking, because the entry may leave the list only once
        // the event loop runs.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.entries().size(), 2, TestWaits::reply);
    }
    ClipboardDialog dialog(nullptr);
    QCOMPARE(texts(dialog), (QStringList{"two", "one"}));
    QVERIFY(entryWith(dialog, "two")->info().lock);
    // The button's own property must follow the restored lock as well, not just the entry's data.
    QVERIFY(entryWith(dialog, "two")->lockButton()->property("lock").toBool());
    // An id that no entry has is reported with false and changes nothing.
    QVERIFY(!dialog.removeRecord(QStringLiteral("999")));
    // Unlocking is kept too.
    entryWith(dialog, "two")->lockButton()->click();
    // The database lists the oldest first, the reverse of the dialog, and neither entry has a star
    // any more.
    QCOMPARE(stored(), (QStringList{"one", "two"}));
}

void TestClipboardDialog::clearKeepsLockedEntries()
{
    // Clearing runs twice: first "b" is locked and survives alone, then it is unlocked and goes
    // too, which brings back the empty page.
    ClipboardDialog dialog(nullptr);
    for (const char *text : {"a", "b", "c"})
        copy(QString::fromLatin1(text));
    entryWith(dialog, "b")->lockButton()->click();
    dialog.clearButton()->click();
    QCOMPARE(texts(dialog), QStringList{"b"});
    QCOMPARE(stored(), QStringList{"b*"});
    QCOMPARE(dialog.historyStack()->currentIndex(), 0);
    entryWith(dialog, "b")->lockButton()->click();
    dialog.clearButton()->click();
    QVERIFY(texts(dialog).isEmpty());
    QVERIFY(stored().isEmpty());
    QCOMPARE(dialog.historyStack()->currentIndex(), 1);
}

void TestClipboardDialog::largeTextIsStoredWholeAndShownAsOneLine()
{
    ClipboardDialog dialog(nullptr);
    dialog.show();
    QString large = QStringLiteral("first line of a large copy\n");
    // Together with the 27 characters before it, this makes 3145755 characters, and the database
    // must return that full length.
    large += QString(3 * 1024 * 1024, QLatin1Char('x'));
    copy(large);
    QCOMPARE(dialog.entries().size(), 1);
    QCOMPARE(AppDbManager::getInstance()->clipboardList().value(0).content.size(), large.size());
    // The label is a shortened view. Where it is cut depends on font and width, so only its first
    // five characters are compared, along with an upper limit on its length.
    const QString shown = dialog.entries().first()->checkBox()->text();
    QVERIFY(!shown.contains(QLatin1Char('\n')));
    QVERIFY(shown.size() < 200);
    QVERIFY2(QStringLiteral("first line of a large copy").startsWith(shown.left(5)), qPrintable(shown));
}

void TestClipboardDialog::modesSwitchWhatIsEditable()
{
    // Synchronisation must run before the dialog is built, because the constructor settles whether
    // the per-phone mode can be chosen.
    SynchronizerManager::getInstance()->startSync(m_syncId);
    ClipboardDialog dialog(nullptr);
    QVERIFY(dialog.advancedRadio()->isEnabled());
    QVERIFY(dialog.historyRadio()->isChecked());
    // One row per mode: which of the two stacks can be used, whether the clear button shows, which
    // page the custom stack displays and the text on the send button. The history mode comes last
    // because the check after the loop expects the typed text's editor to be disabled.
    struct Mode
    {
        QRadioButton *radio;
        bool customStack, historyStack, clearShown;
        QWidget *page;
        const char *send;
    } const modes[] = {
        {dialog.customRadio(), true, false, false, dialog.customEdit(), "Btn_PasteToPhone"},
        {dialog.advancedRadio(), true, false, false, dialog.scrollArea(), "Btn_PasteSequentiallyToPhone"},
        {dialog.historyRadio(), false, true, true, dialog.scrollArea(), "Btn_PasteToPhone"},
    };
    for (const Mode &mode : modes) {
        mode.radio->click();
        QCOMPARE(dialog.customStack()->isEnabled(), mode.customStack);
        QCOMPARE(dialog.historyStack()->isEnabled(), mode.historyStack);
        QCOMPARE(dialog.clearButton()->isVisibleTo(&dialog), mode.clearShown);
        QCOMPARE(dialog.customStack()->currentWidget(), mode.page);
        QCOMPARE(dialog.sendButton()->text(), QString::fromLatin1(mode.send));
    }
    QVERIFY(!dialog.customEdit()->isEnabled());

    // Built while synchronisation was off: the per-phone mode stays off.
    SynchronizerManager::getInstance()->stopSync();
    ClipboardDialog closed(nullptr);
    SynchronizerManager::getInstance()->startSync(m_syncId);
    // Starting synchronisation again does not reach a dialog that already exists.
    QVERIFY(!closed.advancedRadio()->isEnabled());
}

// The history list, its mode button and the clear button keep the dialog's
// 24-pixel margin from its left border, as the other column does from the right.
void TestClipboardDialog::bothColumnsKeepTheDialogsMargins()
{
    ClipboardDialog dialog(nullptr);
    dialog.show();
    // Positions are final only after the window has been laid out and shown, so measuring waits
    // for that.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Positions are mapped to the dialog, since the widgets may sit in different parents whose own
    // coordinates cannot be compared.
    const auto left = [&dialog](QWidget *widget) { return widget->mapTo(&dialog, QPoint(0, 0)).x(); };
    const int right = dialog.width() - (dialog.customStack()->mapTo(&dialog, QPoint(0, 0)).x()
                                        + dialog.customStack()->width());
    QVERIFY2(right >= 24, qPrintable(QString::number(right)));
    QVERIFY2(left(dialog.historyStack()) >= 24, qPrintable(QString::number(left(dialog.historyStack()))));
    QCOMPARE(left(dialog.historyRadio()), left(dialog.historyStack()));
    QCOMPARE(left(dialog.clearButton()), left(dialog.historyStack()));
}

void TestClipboardDialog::sendRules()
{
    SynchronizerManager::getInstance()->startSync(m_syncId);
    // A JSON object keeps its keys sorted, so "a1b2c3d4" becomes the first row although "p2" is
    // written first. The expected rows at the end rely on it.
    m_console->answerAll(answerWith({QJsonObject{{"p2", "Second"}, {"a1b2c3d4", "Mine"}}}));
    ClipboardDialog dialog(nullptr);
    QSignalSpy normal(&dialog, &ClipboardDialog::sig_sendNormalClipboard);
    QSignalSpy custom(&dialog, &ClipboardDialog::sig_sendCustomClipboard);
    for (const char *text : {"lower", "middle", "upper"})
        copy(QString::fromLatin1(text));

    // Nothing checked: nothing goes, and the dialog says why.
    dialog.sendButton()->click();
    QCOMPARE(normal.count(), 0);
    // The hint is looked up by object name, as the dialog is not asked for it through an accessor.
    auto *tip = dialog.findChild<QLabel *>(QStringLiteral("loginwindow_logintip"));
    QVERIFY(tip);
    QCOMPARE(tip->text(), QStringLiteral("Tips_ClipboardTickAText"));
    // The entries are ticked from the bottom up, yet "upper lower" is sent: the order of the list
    // counts, not that of the clicks, and one space joins the texts.
    entryWith(dialog, "lower")->click();
    entryWith(dialog, "upper")->click();
    dialog.sendButton()->click();
    dialog.sendButton()->click();
    // The second click sends the same text again, so sending leaves the ticks in place.
    QCOMPARE(normal.count(), 2);
    QCOMPARE(normal.at(0).at(0).toString(), QStringLiteral("upper lower"));
    QCOMPARE(normal.at(1).at(0).toString(), QStringLiteral("upper lower"));

    // A typed text goes as it is, an empty one too.
    dialog.customRadio()->click();
    dialog.sendButton()->click();
    dialog.customEdit()->setPlainText(QStringLiteral("  typed\n"));
    dialog.sendButton()->click();
    QCOMPARE(normal.count(), 4);
    // Signals 0 and 1 came from the history, so index 2 is the empty text and index 3 the typed
    // one with its spaces and line break intact.
    QCOMPARE(normal.at(2).at(0).toString(), QString());
    QCOMPARE(normal.at(3).at(0).toString(), QStringLiteral("  typed\n"));

    // Lines typed and not yet committed are committed before sending.
    QSignalSpy answered(dialog.advancedFrame(), &CustomClipboardFrame::sig_devicesAnswered);
    dialog.show();
    // Showing the dialog is enough to request the devices; the rows must be there before lines can
    // be assigned to them.
    QVERIFY(answered.wait(TestWaits::reply));
    dialog.advancedRadio()->click();
    dialog.onAdvancedEdit(true);
    QVERIFY(dialog.editBorder()->isVisibleTo(&dialog));
    // Line n belongs to row n, so "for mine" goes to the phone in the first row.
    dialog.advancedFrame()->edit()->setPlainText(QStringLiteral("for mine\nfor second"));
    dialog.sendButton()->click();
    QVERIFY(!dialog.advancedFrame()->isEditing());
    QVERIFY(!dialog.editBorder()->isVisibleTo(&dialog));
    QCOMPARE(custom.count(), 1);
    QCOMPARE(custom.at(0).at(0).value<QList<QStringList>>(),
             (QList<QStringList>{{"a1b2c3d4", "Mine", "for mine"}, {"p2", "Second", "for second"}}));
    // The per-phone mode uses its own signal, so the count of plain sends does not move.
    QCOMPARE(normal.count(), 4);
}

void TestClipboardDialog::perPhoneLinesFollowTheRows()
{
    SynchronizerManager::getInstance()->startSync(m_syncId);
    ClipboardDialog dialog(nullptr);
    CustomClipboardFrame *frame = dialog.advancedFrame();
    // Objects in array order, keys in each sorted; a name of another type is empty.
    loadRows(dialog, answerWith({QJsonObject{{"p3", "Third"}, {"p1", "First"}}, QJsonObject{{"p2", 7}}}));
    QCOMPARE(m_console->asked(), QStringList{"getsyncdevice##a1b2c3d4"});
    // A row holds id, name and text. Sorting works within one object only: p1 and p3 come from the
    // first, and p2 follows because its object is second. The number 7 is no string, so that name
    // is empty.
    QCOMPARE(frame->rows(), (QList<QStringList>{{"p1", "First", ""}, {"p3", "Third", ""}, {"p2", "", ""}}));
    // The frame is exactly as tall as its rows, and the editor takes as many lines as there are
    // phones.
    QCOMPARE(frame->height(), 3 * CustomClipboardFrame::rowHeight());
    QCOMPARE(frame->edit()->maxLines(), 3);

    // The commits run one after another on the same rows, so each also shows that texts from the
    // one before do not linger.
    struct Commit
    {
        QString typed;
        QStringList texts;
    } const commits[] = {
        {"a\nb\nc", {"a", "b", "c"}},
        // Fewer lines clear the rows below; an empty line in between stays empty.
        {"x\n\ny", {"x", "", "y"}},
        {"only", {"only", "", ""}},
    };
    for (const Commit &commit : commits) {
        // Opening the editor, replacing its text and closing it is one commit: the lines reach the
        // rows on closing.
        frame->setEditing(true);
        frame->edit()->setPlainText(commit.typed);
        frame->setEditing(false);
        QStringList got;
        for (const QStringList &row : frame->rows())
            got << row.at(2);
        QCOMPARE(got, commit.texts);
    }
    // Reopening the editor shows the kept texts without trailing empty rows.
    frame->setEditing(true);
    QCOMPARE(frame->edit()->toPlainText(), QStringLiteral("only"));
    // More lines than rows are cut as they are typed.
    frame->edit()->setPlainText(QStringLiteral("1\n2\n3\n4\n5"));
    QCOMPARE(frame->edit()->toPlainText(), QStringLiteral("1\n2\n3"));
    frame->setEditing(false);
}

// Texts are kept by phone id, not by row or name: p1 moves from the first row to the second and is
// renamed, yet keeps "kept".
void TestClipboardDialog::typedTextsSurviveARefresh()
{
    SynchronizerManager::getInstance()->startSync(m_syncId);
    ClipboardDialog dialog(nullptr);
    CustomClipboardFrame *frame = dialog.advancedFrame();
    loadRows(dialog, answerWith({QJsonObject{{"p1", "One"}, {"p2", "Two"}}}));
    frame->setEditing(true);
    frame->edit()->setPlainText(QStringLiteral("kept\ngone"));
    frame->setEditing(false);
    // p2 left, p0 came: p1 keeps its text wherever it is now.
    loadRows(dialog, answerWith({QJsonObject{{"p0", "Zero"}, {"p1", "One, renamed"}}}));
    QCOMPARE(frame->rows(), (QList<QStringList>{{"p0", "Zero", ""}, {"p1", "One, renamed", "kept"}}));
    // p2 coming back has lost its text.
    loadRows(dialog, answerWith({QJsonObject{{"p2", "Two"}}}));
    // The text of p2 was dropped when an answer came without it, so nothing is held for phones
    // that are absent.
    QCOMPARE(frame->rows(), (QList<QStringList>{{"p2", "Two", ""}}));
}

void TestClipboardDialog::unreadableAnswersGiveNoRows_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("not base64") << QStringLiteral("%%%% not base64 ####");
    QTest::newRow("not enciphered") << QString::fromLatin1(QByteArray("{\"devices\":[{\"p1\":\"x\"}]}").toBase64());
    // Only the first 12 characters of a proper answer are left, so the data breaks off early.
    QTest::newRow("not json") << QString::fromLatin1(encodeStartText(QJsonObject()).left(12));
    QTest::newRow("devices not an array")
        << QString::fromLatin1(encodeStartText(QJsonObject{{"devices", QJsonObject{{"p1", "x"}}}}));
    // The array itself is readable, but a string, a number and a nested array are no objects and
    // give no row.
    QTest::newRow("elements not objects") << answerWith({"p1", 7, QJsonArray{}});
}

void TestClipboardDialog::unreadableAnswersGiveNoRows()
{
    QFETCH(QString, answer);
    SynchronizerManager::getInstance()->startSync(m_syncId);
    ClipboardDialog dialog(nullptr);
    // One good row is loaded first, so that an empty list at the end shows that the bad answer
    // cleared it.
    loadRows(dialog, answerWith({QJsonObject{{"p1", "One"}}}));
    QCOMPARE(dialog.advancedFrame()->rows().size(), 1);
    m_console->answerAll(answer);
    dialog.advancedFrame()->requestDevices();
    // Each reply without rows asks again at once, six times over the frame's life.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.advancedFrame()->retriesLeft(), -2, TestWaits::reply);
    // The counter may reach its end while the last question is still under way, so the pool is
    // emptied before counting.
    QThreadPool::globalInstance()->waitForDone(TestWaits::reply);
    QCoreApplication::processEvents();
    QVERIFY(dialog.advancedFrame()->rows().isEmpty());
    QCOMPARE(dialog.advancedFrame()->height(), 0);
    // One question from loadRows, one from the request above and six repeats make eight.
    QCOMPARE(m_console->asked().size(), 1 + 1 + 6);
}

void TestClipboardDialog::emptyDeviceListsAreAskedForAgain()
{
    SynchronizerManager::getInstance()->startSync(m_syncId);
    ClipboardDialog dialog(nullptr);
    CustomClipboardFrame *frame = dialog.advancedFrame();
    // A silent console is asked five times, and the rows stay as they were.
    loadRows(dialog, answerWith({QJsonObject{{"p1", "One"}}}));
    // An empty answer stands for silence. Unlike an unreadable answer it leaves the rows alone,
    // and the signal still comes once the tries are used up.
    m_console->answerAll(QString());
    QSignalSpy answered(frame, &CustomClipboardFrame::sig_devicesAnswered);
    frame->requestDevices();
    QVERIFY(answered.wait(TestWaits::reply));
    QCOMPARE(m_console->asked().size(), 1 + 5);
    QCOMPARE(frame->rows().size(), 1);

    // Not synchronising: nothing is asked.
    SynchronizerManager::getInstance()->stopSync();
    frame->requestDevices();
    QThreadPool::globalInstance()->waitForDone(TestWaits::reply);
    // Still the six from before, 1 + 5. Waiting for the pool first makes sure that a question on
    // its way would have been counted.
    QCOMPARE(m_console->asked().size(), 6);
}

void TestClipboardDialog::lineLimitOnlyCutsLines()
{
    CustomTextEdit edit;
    // Without a limit the editor never rewrites what is typed.
    edit.setPlainText(QStringLiteral("  a\n\n\nb  \n"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("  a\n\n\nb  \n"));
    edit.setMaxLines(2);
    // Exactly two lines fit the limit of 2, and the trailing spaces must survive.
    edit.setPlainText(QStringLiteral("one\ntwo  "));
    QCOMPARE(edit.toPlainText(), QStringLiteral("one\ntwo  "));
    // A line typed beyond the limit goes; the cursor stays inside the text.
    edit.moveCursor(QTextCursor::End);
    edit.insertPlainText(QStringLiteral("\nthree"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("one\ntwo  "));
    // Position 9 is the end of the text: three characters, the line break, then five with the two
    // spaces.
    QCOMPARE(edit.textCursor().position(), 9);
    // Every line keeps the fixed height, also after a rewrite.
    edit.setLineHeight(30);
    // The height belongs to each text block's format, so a rewrite of the text could lose it for
    // single lines; hence the walk over all blocks.
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        QCOMPARE(block.blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight));
        QCOMPARE(block.blockFormat().lineHeight(), 30.0);
    }
}

void TestClipboardDialog::cursorStaysInView()
{
    ClipboardDialog dialog(nullptr);
    // A tall stand-in for the rows, so that there is room to scroll.
    auto *content = new QWidget;
    content->setFixedHeight(2000);
    QWidget *frame = dialog.scrollArea()->takeWidget();
    dialog.scrollArea()->setWidget(content);
    // A resizable widget could be fitted to the viewport; here the content has to keep its own
    // size.
    dialog.scrollArea()->setWidgetResizable(false);
    dialog.show();
    QScrollBar *bar = dialog.scrollArea()->verticalScrollBar();
    const int h = CustomClipboardFrame::rowHeight();
    // The page step is the height of the visible part, so at value 500 the view covers 500 up to
    // 500 + page.
    const int page = bar->pageStep();
    bar->setValue(500);
    // Each step starts where the one before left the bar. The first ends exactly at the lower edge
    // and moves nothing. The second reaches 10 pixels below it, so 500 becomes 510. The third uses
    // whole-number division: with a row height of 30, 100 / 30 * 30 would give 90.
    struct Step
    {
        int y, height, value;
    } const steps[] = {
        {500 + page - 20, 20, 500}, // inside
        {500 + page - 10, 20, 510}, // below: its bottom comes into view
        {100, 20, 100 / h * h},     // above: snapped to a row
    };
    for (const Step &step : steps) {
        dialog.onEditCursorChanged(step.y, step.height);
        QCOMPARE(bar->value(), step.value);
    }
    // The dialog keeps its frame until it goes.
    dialog.scrollArea()->setWidget(frame);
}

QTEST_MAIN(TestClipboardDialog)
#include "tst_clipboarddialog.moc"
