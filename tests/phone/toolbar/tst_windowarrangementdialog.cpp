/*
 * Drives the window arrangement dialog through its own widgets and compares what it shows, stores
 * and sends with expected values. The cases share state through the configuration singletons, so
 * init puts a fresh folder, default settings and a new scripted console in place before a dialog
 * is built. Settings travel from the stored record into the edits at popup(), and back into the
 * configuration when Arrange is clicked. The title-bar check box bypasses that path and writes its
 * setting on the click itself.
 */
#include "phone/mainwindow/ScriptedConsole.h"
#include "TempAppFolder.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/DororOdirireConfig.h"
#include "config/RodeConfig.h"
#include "toolbar/WindowArrangementDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

// The arrangement settings: the stored values shown on both pages, what the
// edits accept, what Arrange stores and sends, and the title-bar switch.
class TestWindowArrangementDialog : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around every test function and every data row, so no row sees
    // the folder or console of the one before.
    void init();
    void cleanup();

    void storedValuesOpenTheirPage_data();
    void storedValuesOpenTheirPage();
    void pairsEnableTheirEdits();
    void editsAcceptTheirNumbers_data();
    void editsAcceptTheirNumbers();
    void arrangeStoresEverySettingAndAsks();
    void titleSwitchActsAtOnce();
    void layoutKeepsItsPlaces();

private:
    // Created before the console and released after it, so the folder is there for as long as the
    // console exists.
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<ScriptedConsole> m_console;
};

using Dialog = WindowArrangementDialog;

void TestWindowArrangementDialog::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(m_folder->isValid());
    m_folder->writeFile(QStringLiteral("config.ini"), QByteArray());
    DororOdirireConfigInfo defaults;
    // The singleton outlives a test function, so its record is overwritten here. Without this,
    // values saved by one row, such as a width of 200, would be the starting point of the next.
    DororOdirireConfig::get()->getConfig() = defaults;
    m_console = std::make_unique<ScriptedConsole>();
}

void TestWindowArrangementDialog::cleanup()
{
    m_console.reset();
    m_folder.reset();
}

void TestWindowArrangementDialog::storedValuesOpenTheirPage_data()
{
    // The type column doubles as the page index: 0 is the palace page and 1 the diagonal one. In
    // the two auto columns 1 means that the numbers are typed by hand, which is the opposite of
    // what the names suggest.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("autoSize");
    QTest::addColumn<int>("autoOffset");
    QTest::newRow("palace, sizes typed") << 0 << 1 << 0;
    QTest::newRow("diagonal, offsets typed") << 1 << 0 << 1;
}

void TestWindowArrangementDialog::storedValuesOpenTheirPage()
{
    QFETCH(int, type);
    QFETCH(int, autoSize);
    QFETCH(int, autoOffset);
    // Fields not set below keep their defaults. The separation pair depends on that: its switch is
    // left alone, and its edit is expected to be disabled further down.
    DororOdirireConfigInfo stored;
    stored.type = type;
    stored.autoSize = autoSize;
    stored.autoOffset = autoOffset;
    stored.vmPeerLine = 6;
    stored.width = 200;
    stored.height = 356;
    stored.offsetX = -30;
    QVERIFY(DororOdirireConfig::get()->saveConfig(stored));

    Dialog dialog(nullptr);
    dialog.popup();
    QCOMPARE(dialog.palaceButton()->isChecked(), type == 0);
    QCOMPARE(dialog.pages()->currentIndex(), type);
    // The windows-per-line edit belongs to the palace page alone, yet it is filled in both rows:
    // on the diagonal page it is hidden and still holds 6. Arrange can therefore store it
    // whichever page is open.
    QCOMPARE(dialog.peerLineEdit()->isHidden(), type != 0);
    QCOMPARE(dialog.peerLineLabel()->isHidden(), type != 0);
    QCOMPARE(dialog.peerLineEdit()->text(), QStringLiteral("6"));
    QCOMPARE(dialog.pairEdit(Dialog::Size, 0)->text(), QStringLiteral("200"));
    QCOMPARE(dialog.pairEdit(Dialog::Size, 1)->text(), QStringLiteral("356"));
    QCOMPARE(dialog.pairEdit(Dialog::Offset, 0)->text(), QStringLiteral("-30"));
    QCOMPARE(dialog.customButton(Dialog::Size)->isChecked(), autoSize == 1);
    QCOMPARE(dialog.pairEdit(Dialog::Size, 0)->isEnabled(), autoSize == 1);
    QCOMPARE(dialog.pairEdit(Dialog::Size, 1)->isEnabled(), autoSize == 1);
    QCOMPARE(dialog.pairEdit(Dialog::Offset, 1)->isEnabled(), autoOffset == 1);
    QVERIFY(!dialog.pairEdit(Dialog::Separation, 0)->isEnabled());
    QVERIFY(dialog.arrangeButton()->isEnabled());
}

void TestWindowArrangementDialog::pairsEnableTheirEdits()
{
    Dialog dialog(nullptr);
    dialog.popup();
    // Custom is clicked before auto, so each pair passes through both states whatever its stored
    // default was, and both edits of a pair have to follow together.
    for (int p = 0; p < Dialog::PairCount; ++p) {
        const auto pair = Dialog::Pair(p);
        dialog.customButton(pair)->click();
        QVERIFY(dialog.pairEdit(pair, 0)->isEnabled() && dialog.pairEdit(pair, 1)->isEnabled());
        dialog.autoButton(pair)->click();
        QVERIFY(!dialog.pairEdit(pair, 0)->isEnabled() && !dialog.pairEdit(pair, 1)->isEnabled());
    }
}

void TestWindowArrangementDialog::editsAcceptTheirNumbers_data()
{
    QTest::addColumn<int>("pair");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Offset, separation and start point take a minus sign, while a size does not: of "-5" the
    // minus is refused and the 5 stays. Refused characters are skipped one by one, so "4a0"
    // becomes 40.
    QTest::newRow("negative offset") << int(Dialog::Offset) << "-30" << "-30";
    QTest::newRow("negative gap") << int(Dialog::Separation) << "-4" << "-4";
    QTest::newRow("negative start") << int(Dialog::StartPoint) << "-100" << "-100";
    QTest::newRow("negative width") << int(Dialog::Size) << "-5" << "5";
    QTest::newRow("letters") << int(Dialog::Offset) << "4a0" << "40";
}

void TestWindowArrangementDialog::editsAcceptTheirNumbers()
{
    QFETCH(int, pair);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Dialog dialog(nullptr);
    dialog.popup();
    // A disabled edit ignores key presses, so the pair is switched to custom before anything is
    // typed.
    dialog.customButton(Dialog::Pair(pair))->click();
    QLineEdit *edit = dialog.pairEdit(Dialog::Pair(pair), 0);
    edit->clear();
    // Keys are sent one at a time because setText() would bypass a validator. The edit is cleared
    // first, or the typed digits would join the number already shown.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
    dialog.peerLineEdit()->clear();
    QTest::keyClicks(dialog.peerLineEdit(), QStringLiteral("-3"));
    QCOMPARE(dialog.peerLineEdit()->text(), QStringLiteral("3"));
}

// Fills in a mixture of typed, emptied and untouched fields, so that one click on Arrange shows
// how each kind is stored.
void TestWindowArrangementDialog::arrangeStoresEverySettingAndAsks()
{
    Dialog dialog(nullptr);
    dialog.popup();
    dialog.diagonalButton()->click();
    dialog.peerLineEdit()->clear();
    dialog.customButton(Dialog::Separation)->click();
    dialog.pairEdit(Dialog::Separation, 0)->setText(QStringLiteral("12"));
    dialog.pairEdit(Dialog::Separation, 1)->setText(QStringLiteral("-2"));
    dialog.customButton(Dialog::Size)->click();
    dialog.pairEdit(Dialog::Size, 0)->clear();
    dialog.pairEdit(Dialog::Size, 1)->setText(QStringLiteral("400"));
    dialog.customButton(Dialog::StartPoint)->click();
    dialog.pairEdit(Dialog::StartPoint, 0)->setText(QStringLiteral("10"));
    // The offset pair stays on auto here, and setText() works on a disabled edit. The -30 must be
    // stored all the same, next to autoOffset 0 and the untouched default of 40 for offsetY.
    dialog.pairEdit(Dialog::Offset, 0)->setText(QStringLiteral("-30"));
    dialog.arrangeButton()->click();

    RodeConfig *config = RodeConfig::getInstance();
    // Reads through the key-based configuration and not through the dialog, so the comparisons
    // below see what was really stored.
    const auto stored = [config](const RodeConfigKey &key) { return config->getRodeConfig(key).toInt(); };
    using namespace ConfigKeys::WindowArrangement;
    QCOMPARE(stored(type), 1);
    // An empty windows-per-line edit stores the default; an empty width stores 0.
    QCOMPARE(stored(vmPeerLine), 4);
    QCOMPARE(stored(width), 0);
    QCOMPARE(stored(height), 400);
    QCOMPARE(stored(separateX), 12);
    QCOMPARE(stored(separateY), -2);
    QCOMPARE(stored(startX), 10);
    QCOMPARE(stored(offsetX), -30);
    QCOMPARE(stored(offsetY), 40);
    QCOMPARE(stored(autoSeparate), 1);
    QCOMPARE(stored(autoSize), 1);
    QCOMPARE(stored(autoStart), 1);
    QCOMPARE(stored(autoOffset), 0);
    // One click sends exactly one message, and the dialog stays open with Arrange enabled for
    // another try.
    QCOMPARE(m_console->posted(), QStringList{"doarrangevms"});
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.arrangeButton()->isEnabled());

    // What was closed without Arrange is dropped at the next opening.
    dialog.pairEdit(Dialog::Size, 1)->setText(QStringLiteral("999"));
    dialog.closeButton()->click();
    QVERIFY(!dialog.isVisible());
    // popup() loads the stored values again, so the 999 gives way to 400. The windows-per-line
    // edit, left empty before, now shows the 4 that was stored in its place.
    dialog.popup();
    QCOMPARE(dialog.pairEdit(Dialog::Size, 1)->text(), QStringLiteral("400"));
    QCOMPARE(dialog.peerLineEdit()->text(), QStringLiteral("4"));
}

void TestWindowArrangementDialog::titleSwitchActsAtOnce()
{
    RodeConfig *config = RodeConfig::getInstance();
    // Has to be set before the dialog is built, because the check box takes its state during
    // construction.
    config->setRodeConfig(ConfigKeys::Preference::show_sortwindow_button, true);
    Dialog dialog(nullptr);
    QSignalSpy updated(&dialog, &Dialog::sig_updateWinArrangeConfig);
    // Building shows the stored state and writes nothing.
    QVERIFY(dialog.titleButtonCheck()->isChecked());
    QCOMPARE(updated.count(), 0);
    dialog.popup();
    // The box starts checked, so this click turns the setting off. The signal and the stored value
    // must both be there without Arrange, and closing the dialog must not bring the old value
    // back.
    dialog.titleButtonCheck()->click();
    QCOMPARE(updated.count(), 1);
    QVERIFY(!config->getRodeConfig(ConfigKeys::Preference::show_sortwindow_button).toBool());
    dialog.closeButton()->click();
    QVERIFY(!config->getRodeConfig(ConfigKeys::Preference::show_sortwindow_button).toBool());
    QVERIFY(m_console->posted().isEmpty());
}

void TestWindowArrangementDialog::layoutKeepsItsPlaces()
{
    Dialog dialog(nullptr);
    dialog.popup();
    // Scales and truncates each number separately, as the expected sizes below do. With a gScale
    // of 1.25, 354 becomes 442.5 and then 442; rounding instead would be one pixel off.
    const auto at = [](int x, int y) { return QPoint(int(x * gScale), int(y * gScale)); };
    QCOMPARE(dialog.pages()->geometry(), QRect(at(40, 104), QSize(int(350 * gScale), int(210 * gScale))));
    QCOMPARE(dialog.arrangeButton()->pos(), at(204, 354));
    QCOMPARE(dialog.closeButton()->pos(), at(304, 354));
    QCOMPARE(dialog.titleButtonCheck()->pos(), at(40, 354));
    QCOMPARE(dialog.peerLineEdit()->width(), int(55 * gScale));
    // right() is x + width - 1, the button's last pixel column, so a label beyond it does not
    // overlap the button.
    QVERIFY(dialog.peerLineLabel()->x() > dialog.palaceButton()->geometry().right());
    QCOMPARE(dialog.pairEdit(Dialog::Size, 1)->pos(), at(265, 180));
    QCOMPARE(dialog.arrangeButton()->parentWidget()->size(), QSize(int(440 * gScale), int(404 * gScale)));
}

QTEST_MAIN(TestWindowArrangementDialog)
#include "tst_windowarrangementdialog.moc"
