/*
 * Tests the dialog that hosts the key-mapping and macro panels: which panels it makes, how it
 * moves back through the ones shown, and what it answers and posts on the message bus. Panels are
 * created hidden with addPanel() and chosen with showPanel(), whose list holds the panel's name
 * and then an action or text. The shown panels form a history that closing walks back, until the
 * last close shuts the dialog and posts CLOSE_PANEL. Each test gets a new dialog, with stubs
 * standing in for the other windows' bus services.
 */
#include "BusServiceStub.h"
#include "BusSpy.h"
#include "FakeKeymapStore.h"
#include "WidgetTestEnv.h"

#include "bus/MessageCenter.h"
#include "keymap/SideFrame.h"
#include "keymap_editor/SideDialog.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// The names are matched exactly; the same name in lower case is refused.
const char kKeys[] = "PanelKeyMappingFrame";
const char kMacros[] = "PanelMacrosEditFrame";
} // namespace

class SideDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void onlyTheTwoPanelsAreMade();
    void namedAsAWindowOfItsOwn();
    void showingTheSamePanelTwiceKeepsOneEntry();
    void closeGoesBackToThePanelBefore();
    void closeWithoutHistoryClosesTheDialog();
    void anotherAppStartsANewHistory();
    void requestsNoPanelTakes();
    void answersWhichPanelShows();
    void titleBarTakesOnlyWidgets();
    void escapeDoesNotClose();

private:
    // The dialog asks for this through a query function, so assigning a new value acts as a switch
    // to another app.
    QString m_app = QStringLiteral("com.demo.one");
    std::unique_ptr<FakeKeymapStore> m_store;
    std::unique_ptr<BusServiceStub> m_services;
    std::unique_ptr<BusSpy> m_posts;
    std::unique_ptr<SideDialog> m_dialog;
};

void SideDialogTest::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
}

void SideDialogTest::init()
{
    m_store = std::make_unique<FakeKeymapStore>();
    KeymapStore::setCurrent(m_store.get());
    // Answers of the overlay and the phone window: nothing unsaved.
    m_services = std::make_unique<BusServiceStub>(
        QStringList{"ACTIVATE_MAIN_WINDOW", "KEYMAPPING_CHECKDIRTY", "KEYMAPPING_QUITALL", "RESTORE_WINDOW_STATUS",
                    "KEYMAPPING_SET_MACRO_EDITMODE"});
    m_services->setAnswer("KEYMAPPING_CHECKDIRTY", true);
    m_posts = std::make_unique<BusSpy>(QStringList{"CLOSE_PANEL"});
    m_dialog = std::make_unique<SideDialog>(nullptr);
    // The first function names the current app, the second tells whether the window is full
    // screen.
    m_dialog->setWindowQueries([this] { return m_app; }, [] { return false; });
}

void SideDialogTest::cleanup()
{
    // The dialog goes first, while the bus stubs and the store it works with still exist.
    m_dialog.reset();
    m_posts.reset();
    m_services.reset();
    KeymapStore::setCurrent(nullptr);
}

void SideDialogTest::onlyTheTwoPanelsAreMade()
{
    QVERIFY(m_dialog->addPanel(kKeys));
    SideFrame *keys = m_dialog->panel(kKeys);
    QVERIFY(keys);
    // Adding a panel again succeeds without making a second one: the pointer stays the same.
    QVERIFY(m_dialog->addPanel(kKeys));
    QCOMPARE(m_dialog->panel(kKeys), keys);
    QCOMPARE(keys->owner, m_dialog.get());
    QVERIFY(keys->isHidden());
    QVERIFY(!m_dialog->addPanel(QStringLiteral("panelkeymappingframe")));
    QVERIFY(!m_dialog->addPanel(QStringLiteral("SomethingElse")));
    QVERIFY(!m_dialog->panel(QStringLiteral("SomethingElse")));
}

void SideDialogTest::showingTheSamePanelTwiceKeepsOneEntry()
{
    m_dialog->addPanel(kKeys);
    m_dialog->showPanel({kKeys, "show"});
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->currentPanelName(), QString(kKeys));
    QVERIFY(m_dialog->hasVisibleDockedPanel());
    QVERIFY(!m_dialog->isKeyMappingPanelClosed());
    QCOMPARE(m_services->count("ACTIVATE_MAIN_WINDOW"), 1);

    m_dialog->showPanel({kKeys, "show"});
    QCOMPARE(m_dialog->panelCount(), 1);
    QVERIFY(m_dialog->panel(kKeys)->isVisible());

    // "hide" chooses no panel: the shown one stays, nothing is added.
    m_dialog->showPanel({kKeys, "hide"});
    QCOMPARE(m_dialog->panelCount(), 1);
    QVERIFY(m_dialog->isVisible());
    // Each of the three requests activated the main window, the "hide" one included.
    QCOMPARE(m_services->count("ACTIVATE_MAIN_WINDOW"), 3);
    QCOMPARE(m_posts->count("CLOSE_PANEL"), 0);
}

void SideDialogTest::closeGoesBackToThePanelBefore()
{
    m_dialog->addPanel(kKeys);
    m_dialog->addPanel(kMacros);
    m_dialog->showPanel({kKeys, "show"});
    // The second entry need not be "show"; here it is text for the macro panel, and the panel is
    // shown all the same.
    m_dialog->showPanel({kMacros, "tap 1 2"});
    QCOMPARE(m_dialog->currentPanelName(), QString(kMacros));
    // The key panel is hidden now but keeps its place in the history, which is what the close
    // below returns to.
    QCOMPARE(m_dialog->panelCount(), 2);
    QVERIFY(!m_dialog->panel(kKeys)->isVisible());
    auto *close = m_dialog->findChild<QToolButton *>(QStringLiteral("side_close_button"));
    QVERIFY(close);
    QVERIFY(close->isHidden());

    // click() works on a hidden button as long as it is enabled, so the close path can be run
    // although the macro panel hides the button.
    close->click();
    QCOMPARE(m_dialog->currentPanelName(), QString(kKeys));
    QVERIFY(m_dialog->panel(kKeys)->isVisible());
    QVERIFY(!m_dialog->panel(kMacros)->isVisible());
    QVERIFY(!close->isHidden());
    // Going back removes the closed panel's entry: the count falls from 2 to 1, and the next close
    // finds nothing to return to.
    QCOMPARE(m_dialog->panelCount(), 1);
    const QVariant macros{QString(kMacros)};
    QCOMPARE(MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("CHECK_PANEL_IS_SHOWING", &macros),
             QVariant(false));
    QVERIFY(m_dialog->isVisible());

    close->click();
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(m_dialog->currentPanelName().isEmpty());
    QVERIFY(m_dialog->isKeyMappingPanelClosed());
    QVERIFY(m_posts->count("CLOSE_PANEL") >= 1);
}

void SideDialogTest::closeWithoutHistoryClosesTheDialog()
{
    // The signal is emitted directly on a dialog that never showed a panel; closing must still
    // post CLOSE_PANEL once.
    emit m_dialog->findChild<QToolButton *>(QStringLiteral("side_close_button"))->clicked();
    QCOMPARE(m_posts->count("CLOSE_PANEL"), 1);
    QVERIFY(!m_dialog->isVisible());
}

void SideDialogTest::anotherAppStartsANewHistory()
{
    m_dialog->addPanel(kKeys);
    m_dialog->addPanel(kMacros);
    m_dialog->showPanel({kKeys, "show"});
    m_app = QStringLiteral("com.demo.two");
    m_dialog->showPanel({kMacros, "text"});
    // Under the same app the count would be 2. The switch drops the key panel's entry, so the
    // close below has nowhere to go back to and shuts the dialog.
    QCOMPARE(m_dialog->panelCount(), 1);
    QVERIFY(m_dialog->isKeyMappingPanelClosed());

    // The panel's own close signal closes it like the button.
    emit m_dialog->panel(kMacros)->closeFrame();
    QVERIFY(!m_dialog->isVisible());
    // Exactly one post also shows that changing the app did not send CLOSE_PANEL by itself.
    QCOMPARE(m_posts->count("CLOSE_PANEL"), 1);
}

void SideDialogTest::requestsNoPanelTakes()
{
    m_dialog->addPanel(kKeys);
    // In turn: a name without an action, an unknown panel, "hide" with nothing shown, and an empty
    // list. With no panel open each is answered by one CLOSE_PANEL, whereas "hide" over a shown
    // panel posts none.
    for (const QStringList &request :
         {QStringList{kKeys}, QStringList{"Unknown", "show"}, QStringList{kKeys, "hide"}, QStringList{}}) {
        // Cleared on each round, so that the count belongs to one request.
        m_posts->clear();
        m_dialog->showPanel(request);
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->panelCount(), 0);
        QCOMPARE(m_posts->count("CLOSE_PANEL"), 1);
    }

    // Full screen: nothing at all.
    m_dialog->setWindowQueries([this] { return m_app; }, [] { return true; });
    m_posts->clear();
    // This request would open the panel in a normal window; in full screen it is dropped without
    // even a CLOSE_PANEL.
    m_dialog->showPanel({kKeys, "show"});
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_posts->count("CLOSE_PANEL"), 0);
}

void SideDialogTest::answersWhichPanelShows()
{
    m_dialog->addPanel(kKeys);
    m_dialog->showPanel({kKeys, "show"});
    const QVariant keys{QString(kKeys)};
    const QVariant macros{QString(kMacros)};
    MessageCenter *bus = MessageCenter::defaultCenter();
    QCOMPARE(bus->InvokeModuleServiceByMessage("CHECK_PANEL_IS_SHOWING", &keys), QVariant(true));
    QCOMPARE(bus->InvokeModuleServiceByMessage("CHECK_PANEL_IS_SHOWING", &macros), QVariant(false));
    // A request without an argument has to get a real false, not an invalid QVariant.
    QCOMPARE(bus->InvokeModuleServiceByMessage("CHECK_PANEL_IS_SHOWING", nullptr), QVariant(false));
}

void SideDialogTest::namedAsAWindowOfItsOwn()
{
    // Else the task switcher shows it under the program's name.
    QCOMPARE(m_dialog->windowTitle(), QObject::tr("ToolTip_KeyMapping"));
    // The comparison above would also hold if both texts were empty.
    QVERIFY(!m_dialog->windowTitle().isEmpty());
}

void SideDialogTest::titleBarTakesOnlyWidgets()
{
    auto *button = new QToolButton;
    // A QObject that is no widget; like the number and the null argument below, it must be turned
    // down without harm.
    QObject plain;
    MessageCenter *bus = MessageCenter::defaultCenter();
    const QVariant wrong(QVariantMap{{"target", QVariant::fromValue<QObject *>(&plain)}});
    bus->InvokeModuleServiceByMessage("SIDE_INSERT_TITLEBAR_ITEM", &wrong);
    const QVariant notAMap(42);
    bus->InvokeModuleServiceByMessage("SIDE_INSERT_TITLEBAR_ITEM", &notAMap);
    bus->InvokeModuleServiceByMessage("SIDE_INSERT_TITLEBAR_ITEM", nullptr);
    const QVariant right(QVariantMap{{"pretarget", QVariant::fromValue<QWidget *>(nullptr)},
                                     {"target", QVariant::fromValue<QWidget *>(button)}});
    bus->InvokeModuleServiceByMessage("SIDE_INSERT_TITLEBAR_ITEM", &right);
    // The button was made without a parent. Being inside the dialog now, it is deleted along with
    // it.
    QVERIFY(m_dialog->isAncestorOf(button));
    // The dialog itself was not shown, so isVisible() would be false here; isHidden() tells
    // whether the button's own hidden state was lifted.
    QVERIFY(!button->isHidden());
}

void SideDialogTest::escapeDoesNotClose()
{
    m_dialog->addPanel(kKeys);
    m_dialog->showPanel({kKeys, "show"});
    // QDialog by default rejects itself on Escape and emits finished(), so the signal is watched
    // as well as the visibility.
    QSignalSpy finished(m_dialog.get(), &QDialog::finished);
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(finished.count(), 0);
}

QTEST_MAIN(SideDialogTest)
#include "tst_sidedialog.moc"
