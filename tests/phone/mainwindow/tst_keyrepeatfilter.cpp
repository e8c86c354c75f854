/*
 * Feeds scripted key events through KeyRepeatFilter and compares what comes out, in order, with an
 * expected script. In the table-driven test a token changes the set of keys said to be held, calls
 * recheck() or forget(), or becomes a QKeyEvent for take(). The filter asks about held keys
 * through a callback, so the answer can change in mid-script. The other test follows one Shift key
 * to see its event fields come through unchanged.
 */
#include "mainwindow/KeyRepeatFilter.h"

#include <QKeyEvent>
#include <QSet>
#include <QtTest>

// A held key's repeats told from its presses and releases, event by event as
// the desktop reports them, beside what the window system says is held.
class TestKeyRepeatFilter : public QObject
{
    Q_OBJECT
private slots:
    void heldKeysStayHeld_data();
    void heldKeysStayHeld();
    void eventsGoOnWhole();
};

namespace {
// Letters of the scripts: a and b have X key codes, z has none (a synthetic event).
quint32 repeatScanCode(QChar letter)
{
    return letter == QLatin1Char('a') ? 38 : letter == QLatin1Char('b') ? 56 : 0;
}

QChar repeatLetter(const QKeyEvent &event)
{
    return QChar(ushort(event.key() - Qt::Key_A + 'a'));
}

// "Pa@40" a press of a at time 40, "Ra@80r" a release the desktop marked as a
// repeat's.
QKeyEvent repeatEvent(const QString &token)
{
    const bool press = token.startsWith(QLatin1Char('P'));
    const QChar letter = token.at(1);
    QString time = token.mid(3);
    const bool marked = time.endsWith(QLatin1Char('r'));
    // The r has to go before toULong(), which would return 0 for 80r.
    if (marked)
        time.chop(1);
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_A + (letter.unicode() - 'a'),
                    Qt::NoModifier, repeatScanCode(letter), 0, 0, QString(letter), marked);
    event.setTimestamp(time.toULong());
    return event;
}

QString repeatToken(const QKeyEvent &event)
{
    // The time is written back as it came, so a changed mark shows up alone: Pa@40 in, Pa@40r out.
    return QStringLiteral("%1%2@%3%4")
        .arg(event.type() == QEvent::KeyPress ? QLatin1Char('P') : QLatin1Char('R'))
        .arg(repeatLetter(event))
        .arg(event.timestamp())
        .arg(event.isAutoRepeat() ? QStringLiteral("r") : QString());
}
} // namespace

void TestKeyRepeatFilter::heldKeysStayHeld_data()
{
    // "+a" / "-a": the keyboard now holds a / has let it go, as the window
    // system answers; "check": the kept releases are looked at again;
    // "forget": another window took the keyboard.
    QTest::addColumn<bool>("onX");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("handled");
    QTest::newRow("marked repeats, no window system to ask")
        << false << "Pa@0 Ra@40r Pa@40r Ra@80r Pa@80r Ra@95" << "Pa@0 Ra@40r Pa@40r Ra@80r Pa@80r Ra@95";
    QTest::newRow("presses with no release between: repeats")
        << true << "+a Pa@0 Pa@40 Pa@80 -a Ra@95" << "Pa@0 Pa@40r Pa@80r Ra@95";
    // Ra@40 arrives with the key held, so it is kept; Pa@40 bears the same time, so the pair is
    // one repeat: the release vanishes and the press gains the mark. Ra@80r is already marked and
    // goes on as it is.
    QTest::newRow("a repeat's release left unmarked, the key held")
        << true << "+a Pa@0 Ra@40 Pa@40 Ra@80r Pa@80r Ra@120 Pa@120 -a Ra@130"
        << "Pa@0 Pa@40r Ra@80r Pa@80r Pa@120r Ra@130";
    // Compare the row above: here the press comes at 45, not 40, so both the kept release and the
    // press go on as real ones.
    QTest::newRow("let go and pressed again before the window system was asked")
        << true << "+a Pa@0 Ra@40 Pa@45 -a Ra@60" << "Pa@0 Ra@40 Pa@45 Ra@60";
    QTest::newRow("a release with the key let go goes at once")
        << true << "+a Pa@0 -a Ra@40" << "Pa@0 Ra@40";
    // With the key up, Ra@40 goes on. Pa@40 has the same time and is taken for the other half of
    // that repeat, so it is dropped along with Ra@55; Pa@70 starts afresh.
    QTest::newRow("let go right after a repeat: its late press and release stay away")
        << true << "+a Pa@0 -a Ra@40 Pa@40 Ra@55 +a Pa@70 -a Ra@90" << "Pa@0 Ra@40 Pa@70 Ra@90";
    QTest::newRow("kept back while another key comes and goes")
        << true << "+a Pa@0 Ra@40 +b Pb@41 Pa@40 -b Rb@60 -a Ra@80" << "Pa@0 Pb@41 Pa@40r Rb@60 Ra@80";
    QTest::newRow("the window late, the key let go meanwhile: the repeats still coming stay away")
        << true << "+a Pa@0 Ra@40 Pa@40 -a Ra@80 Pa@80 Ra@120r Pa@120r Ra@150 +a Pa@300 -a Ra@320"
        << "Pa@0 Pa@40r Ra@80 Pa@300 Ra@320";
    QTest::newRow("a kept release goes once the key is let go, its press late")
        << true << "+a Pa@0 Ra@40 check -a check check Pa@40 Ra@80 Pa@80 Ra@95" << "Pa@0 Ra@40";
    QTest::newRow("another window took the keyboard: the next press is a first one")
        << true << "+a Pa@0 forget Pa@40 -a Ra@60" << "Pa@0 Pa@40 Ra@60";
    QTest::newRow("another window took the keyboard: a kept release is dropped")
        << true << "+a Pa@0 Ra@40 forget -a check Pa@70 Ra@90" << "Pa@0 Pa@70 Ra@90";
    QTest::newRow("a release of a key never pressed here goes on")
        << true << "Ra@10 Pa@20 Ra@30" << "Ra@10 Pa@20 Ra@30";
    // The callback answers Unknown for scan code 0 and the times are equal, so a second press with
    // no release between is what shows the repeat.
    QTest::newRow("keys without a scan code, told apart by their key")
        << true << "Pz@0 Pz@0 Rz@0 Pz@0 Rz@0" << "Pz@0 Pz@0r Rz@0 Pz@0 Rz@0";
}

void TestKeyRepeatFilter::heldKeysStayHeld()
{
    QFETCH(bool, onX);
    QFETCH(QString, script);
    QFETCH(QString, handled);
    QSet<quint32> held;
    // held is captured by reference, so a +a or -a step changes the answer to the next question.
    // It is declared before the filter and so outlives it.
    KeyRepeatFilter filter([&held, onX](quint32 scanCode) {
        if (!onX || scanCode == 0)
            return PhysicalKeys::Held::Unknown;
        return held.contains(scanCode) ? PhysicalKeys::Held::Yes : PhysicalKeys::Held::No;
    });
    QStringList out;
    const auto note = [&out](const std::vector<QKeyEvent> &events) {
        for (const QKeyEvent &event : events)
            out << repeatToken(event);
    };
    for (const QString &step : script.split(QLatin1Char(' '))) {
        if (step.startsWith(QLatin1Char('+'))) {
            held.insert(repeatScanCode(step.at(1)));
        } else if (step.startsWith(QLatin1Char('-'))) {
            held.remove(repeatScanCode(step.at(1)));
        } else if (step == QLatin1String("check")) {
            note(filter.recheck());
        } else if (step == QLatin1String("forget")) {
            filter.forget();
        } else {
            note(filter.take(repeatEvent(step)));
        }
    }
    QCOMPARE(out.join(QLatin1Char(' ')), handled);
    // No script may end with a release still kept, as whoever receives the events would go on
    // seeing the key down.
    QVERIFY(!filter.holdsRelease());
}

// What the filter hands on is the event itself: a modifier key keeps its
// modifiers, its text, codes and count; a kept release comes back whole.
void TestKeyRepeatFilter::eventsGoOnWhole()
{
    bool held = true;
    KeyRepeatFilter filter(
        [&held](quint32) { return held ? PhysicalKeys::Held::Yes : PhysicalKeys::Held::No; });
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 50, 0xffe1, 0x11, QStringLiteral("x"),
                    false, 2);
    shift.setTimestamp(7);
    // The same event goes in twice: round 0 is the first press, round 1 a press with no release
    // between, so the mark is the one field expected to differ.
    for (int round = 0; round < 2; ++round) {
        const std::vector<QKeyEvent> out = filter.take(shift);
        QCOMPARE(out.size(), std::size_t(1));
        const QKeyEvent &passed = out.front();
        QCOMPARE(passed.type(), QEvent::KeyPress);
        QCOMPARE(passed.key(), int(Qt::Key_Shift));
        // QKeyEvent::modifiers() flips the key's own modifier for Shift, so the ShiftModifier
        // given to the constructor reads back as NoModifier. A copy rebuilt from that reading
        // would flip it again, hence the comparison with the source's own reading rather than with
        // a constant.
        QCOMPARE(passed.modifiers(), shift.modifiers());
        QCOMPARE(passed.nativeScanCode(), 50u);
        QCOMPARE(passed.nativeVirtualKey(), 0xffe1u);
        QCOMPARE(passed.nativeModifiers(), 0x11u);
        QCOMPARE(passed.text(), QStringLiteral("x"));
        QCOMPARE(passed.count(), 2);
        QCOMPARE(passed.timestamp(), 7ul);
        QCOMPARE(passed.isAutoRepeat(), round == 1);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, 50, 0xffe1, 0x10, QString());
    release.setTimestamp(9);
    // The callback still says the key is held, so the release is kept; recheck() gives it back
    // once held turns false.
    QVERIFY(filter.take(release).empty());
    held = false;
    const std::vector<QKeyEvent> out = filter.recheck();
    QCOMPARE(out.size(), std::size_t(1));
    QCOMPARE(out.front().type(), QEvent::KeyRelease);
    QCOMPARE(out.front().modifiers(), release.modifiers());
    QCOMPARE(out.front().nativeModifiers(), 0x10u);
    QCOMPARE(out.front().timestamp(), 9ul);
    QVERIFY(!out.front().isAutoRepeat());
}

QTEST_GUILESS_MAIN(TestKeyRepeatFilter)
#include "tst_keyrepeatfilter.moc"
