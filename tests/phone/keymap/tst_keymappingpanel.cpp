/*
 * Drives a real PanelKeyMappingFrame against three fakes: a keymap store, a key mapping editor,
 * and a bus stub that records service calls. A test puts its rows, modes and current configuration
 * into the fakes and the cache, builds the panel, acts through buttons, list signals or bus
 * messages, and compares the recorded calls with the expected ones. The fakes are new for each
 * test, while KeyMappingCache and MessageCenter are shared by the whole process, so what a test
 * leaves there can reach the next. Dialogs block the call that opens them, so whatever answers
 * them is set up beforehand.
 */
#include "BusServiceStub.h"
#include "FakeKeyMappingEditor.h"
#include "FakeKeymapStore.h"
#include "MessageBoxAnswerer.h"
#include "ModalDialogWatch.h"
#include "WidgetTestEnv.h"

#include "bus/MessageCenter.h"
#include "keymap/CreateConfigDialog.h"
#include "keymap/ChangeNameDialog.h"
#include "keymap/CustomConfigListView.h"
#include "keymap/KeyMappingCache.h"
#include "keymap/KeyMappingToolItem.h"
#include "keymap/KeyMappingTools.h"
#include "keymap/PanelKeyMappingFrame.h"
#include "widgets/AppTexts.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QtTest>

namespace {

// Services the panel calls on others; init hands the names to the stub. Those the panel offers
// itself, such as JOY_DEVICE_CHANGED, are absent, since the tests call them on the bus to reach
// the panel.
const QStringList kServices{"SIDE_INSERT_TITLEBAR_ITEM", "KEYMAPPING_QUITALL", "RESTORE_WINDOW_STATUS",
                            "KEYMAPPING_SAVE_ALL", "KEYMAPPING_CHECKDIRTY", "CHECK_PANEL_IS_SHOWING",
                            "KEYMAPPING_SWITCH_ON_OFF", "KEYMAPPING_SWITCH_DISPLAY_MODE",
                            "KEYMAPPING_UPDATE_TRANSPARENT", "KEYMAPPING_SWITCHMODE", "KEYMAPPING_COPY",
                            "KEYMAPPING_UPDATECONFIGNAME", "KEYMAPPING_FINISH_LOADCONFIG",
                            "KEYMAPPING_SELECTED_MACROS"};

QString panelText(const char *key)
{
    return QCoreApplication::translate("PanelKeyMappingFrame", key);
}

// "a,b/c,d": the grid's tiles row by row.
QString gridText(QGridLayout *grid)
{
    // QMap keeps the rows in order of their number, whatever order the tiles were added in. A grid
    // row without items gets no entry and does not show, and an empty grid gives an empty string.
    QMap<int, QStringList> rows;
    for (int i = 0; i < grid->count(); ++i) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        // An item that is no tool tile, or a spacer without a widget, casts to null and shows as
        // "?", so it fails the comparison instead of being passed over.
        auto *item = qobject_cast<KeyMappingToolItem *>(grid->itemAt(i)->widget());
        QStringList &cells = rows[row];
        while (cells.size() <= column)
            cells << QString();
        cells[column] = item ? item->toolId() : QStringLiteral("?");
    }
    QStringList out;
    for (const QStringList &cells : rows)
        out << cells.join(',');
    return out.join('/');
}

// Puts the row's kind before its name. The tests expect 0 for a configuration, 1 for a letter
// heading and 2 for the row that creates a configuration, so "1:G" is the heading above "0:Game".
QStringList rowNames(const PanelKeyMappingFrame &panel)
{
    QStringList names;
    for (const DBItem &item : panel.configList()->items())
        names << QStringLiteral("%1:%2").arg(item.rowKind).arg(item.name);
    return names;
}

} // namespace

class TestKeyMappingPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void busRegistrationsEndWithThePanel();
    void toolLayoutPerMode_data();
    void toolLayoutPerMode();
    void everyToolTextHasEnglish();
    void tileClicksAndDrags();
    void opacityUpdateAfterTheSliderRests();
    void switchesAndEnabling();
    void gamepadDetachReturnsToKeyboard();
    void listOrder_data();
    void listOrder();
    void choosingLoadsTheConfiguration();
    void createBlankAndCopy();
    void restoreCurrentAndOther();
    void deleteAndRename();
    void resetImportExport();
    void closingWithUnsavedEditsAsks_data();
    void closingWithUnsavedEditsAsks();

private:
    std::unique_ptr<PanelKeyMappingFrame> makePanel();
    void setCurrentConfig(const QString &name);

    // The store and the editor are handed on as raw pointers. The objects stay alive until the
    // next init replaces them, by which time cleanup has cleared the current pointers.
    std::unique_ptr<FakeKeymapStore> m_store;
    std::unique_ptr<FakeKeyMappingEditor> m_editor;
    std::unique_ptr<BusServiceStub> m_services;
    // A plain widget that the fake editor presents as its own. It can be a member because
    // QTEST_MAIN creates the QApplication before the test object.
    QWidget m_overlay;
};

void TestKeyMappingPanel::initTestCase()
{
    // A failure here stops the whole run, as Qt Test skips the tests when initTestCase fails. The
    // texts go in before a panel is built, since everyToolTextHasEnglish looks at translated text.
    QVERIFY(WidgetTestEnv::setUp());
    installTexts(qApp);
}

void TestKeyMappingPanel::init()
{
    m_store = std::make_unique<FakeKeymapStore>();
    m_editor = std::make_unique<FakeKeyMappingEditor>();
    m_editor->widget = &m_overlay;
    // The stub has to exist before makePanel: the panel calls SIDE_INSERT_TITLEBAR_ITEM while it
    // is being set up, and busRegistrationsEndWithThePanel counts that call.
    m_services = std::make_unique<BusServiceStub>(kServices);
    KeymapStore::setCurrent(m_store.get());
    KeyMappingEditor::setCurrent(m_editor.get());
    // The cache outlives the test. Without this, the configuration an earlier setCurrentConfig
    // stored for the package would still be current.
    KeyMappingCache::instance()->removeConfig(m_editor->package);
}

void TestKeyMappingPanel::cleanup()
{
    m_services.reset();
    KeyMappingEditor::setCurrent(nullptr);
    KeymapStore::setCurrent(nullptr);
}

std::unique_ptr<PanelKeyMappingFrame> TestKeyMappingPanel::makePanel()
{
    // The panel has no parent, so the unique_ptr is its sole owner. Tests that check the first
    // layout or list set the modes and table rows before this call, because the panel takes them
    // up while starting.
    auto panel = std::make_unique<PanelKeyMappingFrame>(nullptr, m_editor.get());
    panel->setParams({"PanelKeyMappingFrame", "show"});
    return panel;
}

void TestKeyMappingPanel::setCurrentConfig(const QString &name)
{
    // The record carries just package and name, enough for the panel to pick the current entry.
    // makePanel or refreshConfigList picks it up, so this has to be called before one of them.
    KeyMappingConfig record;
    record.setAppName(m_editor->package);
    record.setName(name);
    KeyMappingCache::instance()->setConfig(m_editor->package, record);
}

void TestKeyMappingPanel::busRegistrationsEndWithThePanel()
{
    auto panel = makePanel();
    QCOMPARE(m_services->count("SIDE_INSERT_TITLEBAR_ITEM"), 1);
    const QVariantMap item = m_services->lastPayload("SIDE_INSERT_TITLEBAR_ITEM").toMap();
    QCOMPARE(item.value("target").value<QWidget *>(), static_cast<QWidget *>(panel->menuButton()));
    QCOMPARE(item.value("pretarget").value<QWidget *>(), static_cast<QWidget *>(nullptr));

    MessageCenter *bus = MessageCenter::defaultCenter();
    QVariant on(true);
    bus->InvokeModuleServiceByMessage("KEYMAPPING_SET_MACRO_EDITMODE", &on);
    QVERIFY(panel->macroEditMode());
    bus->postModuleMessage("CLOSE_PANEL", nullptr);
    // mid(1) drops the title bar call, which was recorded when the panel was built.
    QCOMPARE(m_services->calledNames().mid(1), (QStringList{"KEYMAPPING_QUITALL", "RESTORE_WINDOW_STATUS"}));
    panel->reloadButton()->setEnabled(false);
    bus->postModuleMessage("SET_RELOAD_ENABLE", nullptr);
    QVERIFY(panel->reloadButton()->isEnabled());

    // From here the panel is gone. Messages must have no effect, and a service call that finds no
    // handler answers with an invalid QVariant; a registration left behind would run into the
    // deleted panel.
    panel.reset();
    m_services->clear();
    bus->postModuleMessage("CLOSE_PANEL", nullptr);
    bus->postModuleMessage("SET_RELOAD_ENABLE", nullptr);
    bus->postModuleMessage("RECEIVE_NEW_APPNAME", nullptr);
    QVERIFY(!bus->InvokeModuleServiceByMessage("SELECT_JOY_OPERATE", nullptr).isValid());
    QVERIFY(!bus->InvokeModuleServiceByMessage("JOY_DEVICE_CHANGED", &on).isValid());
    QVERIFY(m_services->calls().isEmpty());
    QCOMPARE(m_editor->operatorModeValue, 0);
}

void TestKeyMappingPanel::toolLayoutPerMode_data()
{
    QTest::addColumn<int>("operatorMode");
    QTest::addColumn<int>("navigation");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("advanced");
    QTest::addColumn<bool>("lolChecked");

    // The two texts are in gridText's form, a comma between columns and a slash between rows.
    // Navigation 2 arranges the tiles differently from navigation 1 but has the same radio button
    // checked.
    QTest::newRow("WASD") << 0 << 0 << "direct,normalkey/rightattack,repeat/smartmagic,leftshoot/quasiheart"
                          << "3dview,observe/macros,sight/cooperate,record" << false;
    QTest::newRow("LOL") << 0 << 1 << "direct2,normalkey/smartmagic,repeat/leftshoot,quasiheart"
                         << "3dview,observe/macros,sight/cooperate,record" << true;
    QTest::newRow("mode 2") << 0 << 2 << "direct,normalkey/leftshoot,repeat/quasiheart,smartmagic"
                            << "observe,macros/3dview,cooperate/record" << true;
    // There are no advanced tiles here, so that text is empty. The last column is not looked at in
    // gamepad mode, where the WASD radio button is hidden.
    QTest::newRow("gamepad") << 1 << 0 << "joybtn,joylstick/joyrstick" << "" << false;
}

void TestKeyMappingPanel::toolLayoutPerMode()
{
    QFETCH(int, operatorMode);
    QFETCH(int, navigation);
    QFETCH(QString, base);
    QFETCH(QString, advanced);
    QFETCH(bool, lolChecked);
    m_editor->operatorModeValue = operatorMode;
    m_editor->navigation = navigation;
    auto panel = makePanel();
    panel->show();
    QCOMPARE(gridText(panel->baseGrid()), base);
    QCOMPARE(gridText(panel->advancedGrid()), advanced);
    QVERIFY(panel->baseTabButton()->isChecked());
    if (operatorMode == 0) {
        QCOMPARE(panel->lolRadio()->isChecked(), lolChecked);
        QVERIFY(panel->keyModeButton()->isChecked());
    } else {
        QVERIFY(panel->joyModeButton()->isChecked());
        QVERIFY(panel->wasdRadio()->isHidden());
        QVERIFY(panel->advancedTabButton()->isHidden());
    }
    for (KeyMappingToolItem *item : panel->toolItems()) {
        // Comparing whole ids keeps "direct" from matching "direct2". A tile in neither grid has
        // to be hidden, or it would stay on the panel outside the layout.
        const bool placed = (base + "/" + advanced).split(QRegularExpression("[,/]")).contains(item->toolId());
        QCOMPARE(!item->isHidden(), placed);
    }
    m_services->clear();
    panel->hide();
}

void TestKeyMappingPanel::everyToolTextHasEnglish()
{
    auto panel = makePanel();
    QCOMPARE(panel->toolItems().size(), 19);
    for (KeyMappingToolItem *item : panel->toolItems()) {
        // A key with no translation comes back as it is. Keys such as Lb_Default contain an
        // underscore, so one in a caption reveals a missing text.
        QVERIFY2(!item->caption()->text().contains('_'), qPrintable(item->caption()->text()));
        QVERIFY2(!item->tipText().contains("Tips_"), qPrintable(item->tipText()));
        // mid(1) drops the first character of the picture's path before the resource prefix goes
        // in front, and a path missing from the resources gives a null pixmap. Using indexOf as
        // the table row relies on the tiles standing in the table's order.
        QVERIFY(!QPixmap(":/Default_1x" + QString(KeyMappingTools::table().at(panel->toolItems().indexOf(item)).dragPicture).mid(1)).isNull());
    }
    // Positions are fixed: 13 is the repeat tool, which the next check confirms, and its %1 must
    // have been filled in. A tool inserted further up moves both this one and the 9 below.
    const KeyMappingToolItem *repeat = panel->toolItems().at(13);
    QCOMPARE(repeat->toolId(), QStringLiteral("repeat"));
    QVERIFY(repeat->tipText().contains(QLatin1Char('N')));
    QVERIFY(!repeat->tipText().contains("%1"));
    QCOMPARE(panel->toolItems().at(9)->tipText().count('\n'), 3);
}

void TestKeyMappingPanel::tileClicksAndDrags()
{
    auto panel = makePanel();
    panel->show();
    KeyMappingToolItem *macros = nullptr;
    for (KeyMappingToolItem *item : panel->toolItems()) {
        if (item->toolId() == QLatin1String("macros"))
            macros = item;
    }
    QVERIFY(macros);
    QCOMPARE(macros->button()->objectName(), QStringLiteral("keymapping_side_item_macros"));
    std::unique_ptr<QMimeData> mime(macros->createMimeData());
    QCOMPARE(mime->formats(), QStringList{"keymappingItemData"});
    QCOMPARE(mime->data("keymappingItemData"), QByteArray("macros"));

    macros->button()->click();
    QCOMPARE(m_services->count("KEYMAPPING_SELECTED_MACROS"), 1);

    QSignalSpy drags(macros, &KeyMappingToolItem::dragStarting);
    // The drag ends at once: an Escape release cancels it.
    connect(macros, &KeyMappingToolItem::dragStarting, this, [macros]() {
        // The timer lets the key release arrive while the drag is running; sent right away, it
        // would come before there is anything to cancel.
        QTimer::singleShot(20, macros, [macros]() {
            QCoreApplication::postEvent(macros, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        });
    });
    QWidget *button = macros->button();
    auto send = [button](QEvent::Type type, Qt::MouseButton which, Qt::MouseButtons held, QPoint at) {
        QMouseEvent event(type, at, button->mapToGlobal(at), which, held, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &event);
    };
    // A move with the left button held but pressed elsewhere starts nothing.
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {10, 10});
    QCOMPARE(drags.count(), 0);
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10, 10});
    QVERIFY(macros->isPressed());
    // Two moves, one drag: starting it clears the pressed state, so the second move finds no press
    // and starts nothing.
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {20, 20});
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {30, 30});
    QCOMPARE(drags.count(), 1);
    QVERIFY(!macros->isPressed());
}

void TestKeyMappingPanel::opacityUpdateAfterTheSliderRests()
{
    auto panel = makePanel();
    // The stored value shows, and is no change to send back.
    QCOMPARE(panel->opacityValueLabel()->text(), QStringLiteral("%1%").arg(m_editor->transparencyValue));
    // 600 ms is longer than the rest the panel waits for, so a needless update would have been
    // sent by now.
    QTest::qWait(600);
    QCOMPARE(m_services->count("KEYMAPPING_UPDATE_TRANSPARENT"), 0);
    m_services->clear();
    QElapsedTimer sinceLast;
    int updates = 0;
    for (int value = 100; value >= 40; value -= 5) {
        panel->opacitySlider()->setValue(value);
        QCOMPARE(panel->opacityValueLabel()->text(), QString::number(value) + '%');
        // Restarted at each step, so it measures the time since the last change. The 13 steps from
        // 100 to 40 come about 20 ms apart, which normally gives the slider no rest.
        sinceLast.start();
        QTest::qWait(20);
        // Only a slider at rest is sent, and a slow machine may rest it here.
        const int now = m_services->count("KEYMAPPING_UPDATE_TRANSPARENT");
        // Either nothing new was sent, or this step took at least 470 ms and the slider did rest.
        // A bare check for no update would fail on a machine that stalls here.
        QVERIFY2(now == updates || sinceLast.elapsed() >= 470, qPrintable(QString::number(sinceLast.elapsed())));
        updates = now;
    }
    QTRY_COMPARE(m_services->lastPayload("KEYMAPPING_UPDATE_TRANSPARENT").toInt(), 40);
    QVERIFY2(sinceLast.elapsed() >= 470, qPrintable(QString::number(sinceLast.elapsed())));
    updates = m_services->count("KEYMAPPING_UPDATE_TRANSPARENT");
    QTest::qWait(600);
    QCOMPARE(m_services->count("KEYMAPPING_UPDATE_TRANSPARENT"), updates);
}

void TestKeyMappingPanel::switchesAndEnabling()
{
    auto panel = makePanel();
    m_services->clear();
    panel->showModeSwitch()->setChecked(false);
    panel->showModeSwitch()->click();
    panel->showModeSwitch()->click();
    QCOMPARE(m_services->count("KEYMAPPING_SWITCH_DISPLAY_MODE"), 2);
    QCOMPARE(m_services->calls().at(0).payload.toInt(), 1);
    QCOMPARE(m_services->calls().at(1).payload.toInt(), 2);

    QVERIFY(panel->mappingSwitch()->isChecked());
    panel->mappingSwitch()->click();
    QCOMPARE(m_services->lastPayload("KEYMAPPING_SWITCH_ON_OFF"), QVariant(false));
    for (QWidget *widget : {static_cast<QWidget *>(panel->saveButton()), static_cast<QWidget *>(panel->cancelButton()),
                            static_cast<QWidget *>(panel->showModeSwitch()), static_cast<QWidget *>(panel->opacitySlider()),
                            static_cast<QWidget *>(panel->configCombo()), static_cast<QWidget *>(panel->baseTabButton())})
        QVERIFY(!widget->isEnabled());
    for (KeyMappingToolItem *item : panel->toolItems())
        QVERIFY(!item->isEnabled());
    QVERIFY(panel->mappingSwitch()->isEnabled());
    QVERIFY(panel->menuButton()->isEnabled());
    panel->mappingSwitch()->click();
    QCOMPARE(m_services->lastPayload("KEYMAPPING_SWITCH_ON_OFF"), QVariant(true));
    QVERIFY(panel->saveButton()->isEnabled());

    // The wheel never changes the configuration.
    m_store->keymapRows = {{m_editor->package, "One", 0, false, false}, {m_editor->package, "Two", 0, false, false}};
    setCurrentConfig("Two");
    panel->refreshConfigList();
    const int before = panel->configCombo()->currentIndex();
    QVERIFY(before > 0);
    // One notch down. Newest first, the list is the create row, Two, One, so a combo box that took
    // the wheel would have One to move to.
    QWheelEvent wheel(QPointF(5, 5), panel->configCombo()->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(panel->configCombo(), &wheel);
    QCOMPARE(panel->configCombo()->currentIndex(), before);
}

void TestKeyMappingPanel::gamepadDetachReturnsToKeyboard()
{
    m_editor->joystickAttached = true;
    auto panel = makePanel();
    panel->show();
    QVERIFY(panel->joyModeButton()->isVisible());
    panel->joyModeButton()->click();
    QCOMPARE(m_editor->operatorModeValue, 1);
    QCOMPARE(gridText(panel->baseGrid()), QStringLiteral("joybtn,joylstick/joyrstick"));
    // False reports the device as gone. The panel has to leave gamepad mode by itself, because the
    // buttons for changing the mode vanish in the same step.
    QVariant detached(false);
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("JOY_DEVICE_CHANGED", &detached);
    QVERIFY(!panel->joyModeButton()->isVisible());
    QVERIFY(!panel->keyModeButton()->isVisible());
    QCOMPARE(m_editor->operatorModeValue, 0);
    QVERIFY(gridText(panel->baseGrid()).startsWith(QLatin1String("direct,normalkey")));
    m_services->clear();
    panel->hide();
}

void TestKeyMappingPanel::listOrder_data()
{
    QTest::addColumn<int>("operatorMode");
    QTest::addColumn<int>("navigation");
    QTest::addColumn<QStringList>("local");
    QTest::addColumn<QStringList>("builtIn");
    QTest::addColumn<QStringList>("rows");

    const QString create = "2:" + panelText("Lb_Create_Record");
    QTest::newRow("own, newest first") << 0 << 0 << QStringList{"Alpha", "Beta"} << QStringList{}
                                       << QStringList{create, "0:Beta", "0:Alpha"};
    // Built-in names are sorted without regard to case, with a heading before each new letter:
    // Alpha and avion share "1:A". 9x begins with no letter, so it gets no heading and comes
    // first.
    QTest::newRow("built-in by letter") << 0 << 0 << QStringList{} << QStringList{"bravo", "Alpha", "avion", "9x"}
                                        << QStringList{create, "0:9x", "1:A", "0:Alpha", "0:avion", "1:B", "0:bravo"};
    // Game exists both as the user's row and as a built-in one. It is listed once, under its
    // letter, after the user's own entries.
    QTest::newRow("built-in hides a local twin") << 0 << 0 << QStringList{"Mine", "Game"} << QStringList{"Game"}
                                                 << QStringList{create, "0:Mine", "1:G", "0:Game"};
    QTest::newRow("mode 2 has no create row") << 0 << 2 << QStringList{"Mine"} << QStringList{}
                                              << QStringList{"0:Mine"};
    // Navigation plays no part in gamepad mode: the same 2 that removes the create row above
    // leaves it in place here.
    QTest::newRow("gamepad") << 1 << 2 << QStringList{"Pad"} << QStringList{} << QStringList{create, "0:Pad"};
}

void TestKeyMappingPanel::listOrder()
{
    QFETCH(int, operatorMode);
    QFETCH(int, navigation);
    QFETCH(QStringList, local);
    QFETCH(QStringList, builtIn);
    QFETCH(QStringList, rows);
    m_editor->operatorModeValue = operatorMode;
    m_editor->navigation = navigation;
    auto &table = operatorMode == 0 ? m_store->keymapRows : m_store->joystickRows;
    const int nav = operatorMode == 0 ? navigation : -1;
    for (const QString &name : local)
        table.append({m_editor->package, name, nav, false, false});
    for (const QString &name : builtIn)
        table.append({m_editor->package, name, nav, true, false});
    auto panel = makePanel();
    QCOMPARE(rowNames(*panel), rows);
    for (const DBItem &item : panel->configList()->items()) {
        // Headings and the create row are left out. Origin is 0 for a name that exists solely as
        // the user's row; Game, present in both lists of one data row, has to give 1.
        if (item.rowKind == 0)
            QCOMPARE(item.origin, local.contains(item.name) && !builtIn.contains(item.name) ? 0 : 1);
    }
}

void TestKeyMappingPanel::choosingLoadsTheConfiguration()
{
    // Game is there twice, built in and as a modified local row. That is why the local one is
    // loaded and the reload button is offered below.
    m_store->keymapRows = {{m_editor->package, "Mine", 0, false, false}, {m_editor->package, "Game", 0, true, false},
                           {m_editor->package, "Game", 0, false, true}};
    setCurrentConfig("Mine");
    auto panel = makePanel();
    QCOMPARE(panel->configCombo()->currentText(), QStringLiteral("Mine"));
    QVERIFY(panel->reloadButton()->isHidden());
    m_services->clear();
    // With the create row, Mine and the heading G before it, Game is row 3. Looking it up by name
    // keeps the test independent of that number.
    const int gameRow = rowNames(*panel).indexOf("0:Game");
    emit panel->configList()->sigbodyClick(panel->configList()->model()->index(gameRow, 0));
    // Neither call list was cleared after makePanel, so these comparisons also show that building
    // the panel recorded no load and no editor call. The editor gets the record before it is told
    // to reload.
    QCOMPARE(m_store->calls, (QStringList{"loadKeymap(com.studio.game, Game, 0, local)", "loadKeymapDesc(Game, en)"}));
    QCOMPARE(m_editor->calls, (QStringList{"storeRecord(com.studio.game, Game, 0)", "reload(true)"}));
    QCOMPARE(m_services->calledNames(), QStringList{"KEYMAPPING_FINISH_LOADCONFIG"});
    QCOMPARE(panel->savedListIndex().row(), gameRow);
    // A modified built-in configuration: the reload button is offered.
    QVERIFY(!panel->reloadButton()->isHidden());
    QVERIFY(panel->reloadButton()->isEnabled());
    QVERIFY(!m_editor->needCheckModify);
    m_editor->calls.clear();
    panel->reloadButton()->click();
    QCOMPARE(m_editor->calls, QStringList{"resetToDefault()"});
    QVERIFY(!panel->reloadButton()->isEnabled());
    QVERIFY(m_editor->needCheckModify);
}

void TestKeyMappingPanel::createBlankAndCopy()
{
    const QString mapping = panelText("Btn_Mapping");
    m_store->keymapRows = {{m_editor->package, mapping, 0, false, false},
                           {m_editor->package, mapping + "_1", 0, false, false}};
    auto panel = makePanel();
    QString proposed;
    // Armed before the signal, because the dialog blocks the emit until it is closed. The handler
    // returns false for some other kind of dialog, and *handled tells afterwards whether the right
    // one was answered.
    auto handled = onModalDialog([&proposed](QDialog *dialog) {
        auto *create = qobject_cast<CreateConfigDialog *>(dialog);
        if (!create)
            return false;
        proposed = create->configName();
        create->nameEdit()->setText(QStringLiteral("Fresh"));
        create->createButton()->click();
        return true;
    });
    m_store->calls.clear();
    emit panel->configList()->sigItemAdd();
    QVERIFY(*handled);
    QCOMPARE(proposed, mapping + "_2");
    // The new record is saved before it is loaded, as the load reads it back from the store.
    // value() gives an empty string for a missing entry, so a short list fails the comparison
    // instead of asserting.
    QCOMPARE(m_store->calls.value(0), QStringLiteral("saveKeymap(com.studio.game, Fresh, 0, notcurrent)"));
    QCOMPARE(m_store->calls.value(1), QStringLiteral("loadKeymap(com.studio.game, Fresh, 0, local)"));
    QCOMPARE(panel->configCombo()->currentText(), QStringLiteral("Fresh"));
    QCOMPARE(m_services->count("KEYMAPPING_FINISH_LOADCONFIG"), 1);

    // A copy the editor cannot make ends the operation.
    m_store->calls.clear();
    m_services->clear();
    m_services->setAnswer("KEYMAPPING_COPY", false);
    handled = onModalDialog([](QDialog *dialog) {
        auto *create = qobject_cast<CreateConfigDialog *>(dialog);
        if (!create)
            return false;
        // Choosing a source turns the creation into a copy, which is left to the KEYMAPPING_COPY
        // service with the source and the new name.
        create->sourceCombo()->setCurrentIndex(create->sourceCombo()->findData("Fresh", Qt::UserRole));
        create->nameEdit()->setText(QStringLiteral("Fresh 2"));
        create->createButton()->click();
        return true;
    });
    emit panel->configList()->sigItemAdd();
    QVERIFY(*handled);
    QCOMPARE(m_services->calledNames(), QStringList{"KEYMAPPING_COPY"});
    QCOMPARE(m_services->lastPayload("KEYMAPPING_COPY").toStringList(), (QStringList{"Fresh", "Fresh 2"}));
    QVERIFY(m_store->calls.isEmpty());

    // Cancelled: nothing at all.
    handled = onModalDialog([](QDialog *dialog) {
        dialog->reject();
        return true;
    });
    m_services->clear();
    emit panel->configList()->sigItemAdd();
    QVERIFY(*handled);
    QVERIFY(m_services->calls().isEmpty());
    QVERIFY(m_store->calls.isEmpty());
}

void TestKeyMappingPanel::restoreCurrentAndOther()
{
    m_store->keymapRows = {{m_editor->package, "Game", 0, true, false}, {m_editor->package, "Race", 0, true, false},
                           {m_editor->package, "Game", 0, false, true}, {m_editor->package, "Race", 0, false, true}};
    setCurrentConfig("Game");
    auto panel = makePanel();
    m_store->calls.clear();
    // Race is not the current configuration, so the work stays in the store: the user's row is
    // deleted, the default is loaded, and the result is saved as not current. The editor must not
    // notice.
    panel->restoreConfig(QStringLiteral("Race"));
    QCOMPARE(m_store->calls, (QStringList{"deleteKeymap(com.studio.game, Race, 0)",
                                          "loadKeymap(com.studio.game, Race, 0, default)",
                                          "loadDefaultKeymapDesc(Race, en, save)",
                                          "saveKeymap(com.studio.game, Race, 0, notcurrent)"}));
    QVERIFY(m_editor->calls.isEmpty());
    m_store->calls.clear();
    // Game is current, so the default also goes to the editor, which clears its items, stores the
    // record and reloads. The store sees three calls instead of four.
    panel->restoreConfig(QStringLiteral("Game"));
    QCOMPARE(m_store->calls.size(), 3);
    QCOMPARE(m_editor->calls, (QStringList{"clearAll(false)", "storeRecord(com.studio.game, Game, 0)", "reload(true)"}));

    // Gamepad configurations: the current one goes to the editor, another only to the database.
    m_editor->calls.clear();
    m_editor->operatorModeValue = 1;
    m_store->joystickRows = {{m_editor->package, "Pad", -1, true, false}, {m_editor->package, "Pro", -1, true, false}};
    KeyMappingCache::instance()->setJoystickConfig(m_editor->package, {m_editor->package, "Pad"});
    panel->restoreConfig(QStringLiteral("Pad"));
    panel->restoreConfig(QStringLiteral("Pro"));
    QCOMPARE(m_editor->calls, (QStringList{"clearJoyItems(1)", "createJoyItems(Pad)", "applyJoystickRecord(Pad)",
                                           "saveJoyRecord(Pad)", "storeJoyRecord(Pro)"}));
}

void TestKeyMappingPanel::deleteAndRename()
{
    m_store->keymapRows = {{m_editor->package, "Mine", 0, false, false}, {m_editor->package, "Old", 0, false, false}};
    setCurrentConfig("Mine");
    auto panel = makePanel();
    m_store->calls.clear();
    emit panel->configList()->sigItemDelete(QStringLiteral("Old"));
    QCOMPARE(m_store->calls, QStringList{"deleteKeymap(com.studio.game, Old, 0)"});
    QCOMPARE(rowNames(*panel).mid(1), QStringList{"0:Mine"});
    QCOMPARE(panel->configCombo()->currentText(), QStringLiteral("Mine"));

    m_store->calls.clear();
    // The inner lambda holds its own copy of the name, because it runs when the dialog opens,
    // after this one has returned and its reference may be gone.
    auto rename = [](const QString &to) {
        return onModalDialog([to](QDialog *dialog) {
            auto *change = qobject_cast<ChangeNameDialog *>(dialog);
            if (!change)
                return false;
            change->nameEdit()->setText(to);
            change->saveButton()->click();
            return true;
        });
    };
    auto handled = rename(QStringLiteral("Mine"));
    emit panel->configList()->sigItemRename(QStringLiteral("Mine"));
    QVERIFY(*handled);
    QVERIFY(m_store->calls.isEmpty());
    QCOMPARE(m_services->count("KEYMAPPING_UPDATECONFIGNAME"), 0);

    handled = rename(QStringLiteral("Renamed"));
    emit panel->configList()->sigItemRename(QStringLiteral("Mine"));
    QVERIFY(*handled);
    QCOMPARE(m_services->lastPayload("KEYMAPPING_UPDATECONFIGNAME").toStringList(), (QStringList{"Mine", "Renamed"}));
    QCOMPARE(m_store->calls, QStringList{"renameKeymap(com.studio.game, Mine, Renamed, 0)"});
    QCOMPARE(rowNames(*panel).mid(1), QStringList{"0:Renamed"});
}

void TestKeyMappingPanel::resetImportExport()
{
    m_store->keymapRows = {{m_editor->package, "Mine", 0, false, false}};
    setCurrentConfig("Mine");
    auto panel = makePanel();
    QStringList asked;
    QString answer;
    // Takes the place of the file dialog and notes what it was asked. It returns answer as it
    // stands at the time of the call, so setting answer later changes the outcome of the next
    // trigger.
    panel->setFileChooser([&](QWidget *, bool save, const QString &title, const QString &proposed, const QString &filter) {
        asked << QStringLiteral("%1|%2|%3|%4").arg(save ? "save" : "open", title, proposed, filter);
        return answer;
    });
    m_store->calls.clear();
    panel->onMenuAboutToShow();
    QVERIFY(panel->exportAction()->isEnabled());
    panel->exportAction()->trigger();
    panel->importAction()->trigger();
    QVERIFY(m_store->calls.isEmpty());
    QCOMPARE(asked, (QStringList{"save|" + panelText("Title_ExportFile") + "|com.studio.game.db|*.db",
                                 "open|" + panelText("Title_ImportFile") + "||*.db"}));
    answer = QStringLiteral("/tmp/keys.db");
    // Each ends with a word of how it went.
    for (const bool works : {true, false}) {
        m_store->exchangeWorks = works;
        m_store->calls.clear();
        // Holds one answer for the export's box and one for the import's. It has to exist before
        // the triggers, as each box blocks its action until a button is pressed.
        MessageBoxAnswerer told({MessageBoxAnswerer::press(panelText("Btn_OK")),
                                 MessageBoxAnswerer::press(panelText("Btn_OK"))});
        panel->exportAction()->trigger();
        panel->importAction()->trigger();
        QCOMPARE(m_store->calls, (QStringList{"exportKeymaps(com.studio.game, /tmp/keys.db)",
                                              "importKeymaps(com.studio.game, /tmp/keys.db)"}));
        QCOMPARE(told.answered(), 2);
        QVERIFY2(told.texts(0).contains(panelText(works ? "Tips_KeyMappingExported" : "Tips_KeyMappingNotExported")
                                            .arg(QStringLiteral("/tmp/keys.db"))),
                 qPrintable(told.texts(0).join('|')));
        QVERIFY2(told.texts(1).contains(panelText(works ? "Tips_KeyMappingImported" : "Tips_KeyMappingNotImported")
                                            .arg(QStringLiteral("keys.db"))),
                 qPrintable(told.texts(1).join('|')));
    }
    m_store->exchangeWorks = true;

    m_store->calls.clear();
    panel->resetAllAction()->trigger();
    QCOMPARE(m_store->calls, QStringList{"deleteAllKeymaps(com.studio.game)"});
    // The filter picks out the reload calls: exactly one is expected, whatever else the editor is
    // told during a reset.
    QCOMPARE(m_editor->calls.filter("reload"), QStringList{"reload(true)"});
    QCOMPARE(KeyMappingCache::instance()->getConfigName(m_editor->package), QString());
    QCOMPARE(rowNames(*panel).size(), 1);
    // The export action's state is brought up to date when the menu opens. With no configuration
    // left, there is nothing to export.
    panel->onMenuAboutToShow();
    QVERIFY(!panel->exportAction()->isEnabled());
}

void TestKeyMappingPanel::closingWithUnsavedEditsAsks_data()
{
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("services");

    // Either answer ends with quitting; Save alone puts KEYMAPPING_SAVE_ALL in front of it. The
    // clean row has no answer because no box is expected.
    const QStringList quit{"KEYMAPPING_QUITALL", "RESTORE_WINDOW_STATUS"};
    QTest::newRow("clean") << false << "" << QStringList{"CHECK_PANEL_IS_SHOWING", "KEYMAPPING_CHECKDIRTY"} + quit;
    QTest::newRow("dirty, Save") << true << "Btn_Save"
                                 << QStringList{"CHECK_PANEL_IS_SHOWING", "KEYMAPPING_CHECKDIRTY", "KEYMAPPING_SAVE_ALL"} + quit;
    QTest::newRow("dirty, Cancel") << true << "Btn_Cancel"
                                   << QStringList{"CHECK_PANEL_IS_SHOWING", "KEYMAPPING_CHECKDIRTY"} + quit;
}

void TestKeyMappingPanel::closingWithUnsavedEditsAsks()
{
    QFETCH(bool, dirty);
    QFETCH(QString, answer);
    QFETCH(QStringList, services);
    auto panel = makePanel();
    panel->show();
    QCOMPARE(m_editor->calls, (QStringList{"setMode(1)", "refreshVisibility()"}));
    m_services->setAnswer("CHECK_PANEL_IS_SHOWING", true);
    // The service answers true when there is nothing to save, hence the negation.
    m_services->setAnswer("KEYMAPPING_CHECKDIRTY", !dirty);
    // Drops the calls recorded while showing. The answers set above stay in force, as the expected
    // services depend on them.
    m_services->clear();
    std::unique_ptr<MessageBoxAnswerer> answerer;
    if (!answer.isEmpty()) {
        answerer = std::make_unique<MessageBoxAnswerer>(
            QList<MessageBoxAnswerer::Step>{MessageBoxAnswerer::press(panelText(answer.toLatin1().constData()))});
    }
    panel->hide();
    QCOMPARE(m_services->calledNames(), services);
    if (answerer)
        QCOMPARE(answerer->answered(), 1);
    QVERIFY(panel->menuButton()->isHidden());

    // On the way to the macro editor nothing is asked or quit.
    panel->show();
    QVariant on(true);
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("KEYMAPPING_SET_MACRO_EDITMODE", &on);
    m_services->clear();
    m_editor->calls.clear();
    panel->hide();
    // Showing the panel again ends macro mode, so this one hide and show pass without calls, while
    // the next hide is an ordinary one.
    panel->show();
    QVERIFY(m_services->calls().isEmpty());
    QVERIFY(m_editor->calls.isEmpty());
    QVERIFY(!panel->macroEditMode());
    // Macro mode is over and the dirty answer still holds, so the last hide could open a box that
    // nobody would press. With the panel reported as not showing, it does not come to that.
    m_services->setAnswer("CHECK_PANEL_IS_SHOWING", false);
    panel->hide();
}

QTEST_MAIN(TestKeyMappingPanel)
#include "tst_keymappingpanel.moc"
