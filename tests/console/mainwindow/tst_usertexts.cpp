/*
 * Logs a main window in against a simulated service whose account carries names with awkward
 * characters, then reads those names back from the title button, a phone tile and two menus.
 * initTestCase() plants the names before the window exists and waits until phones and child
 * accounts are in. textAt() fetches the raw text a widget holds, and namesShowAsWritten() compares
 * what would be drawn with the name itself. The rows share one window, so a row sees what an
 * earlier one changed.
 */
#include "account/PingManager.h"
#include "bus/MessageCenter.h"
#include "child_accounts/ChildAccountManager.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "mainwindow/MainWindow.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "phone_page/DuvurAvoriveWidget.h"
#include "preview/PreviewItem.h"
#include "shell/ConsoleGlobals.h"
#include "shortcuts/BosskeyManager.h"
#include "storage/ConfigDBManager.h"

#include "../login/LoginTestFixture.h"

#include "DrawnButtonText.h"
#include "FakeGlobalHotKeyBackend.h"
#include "FakeProcessLauncher.h"
#include "ModalDialogWatch.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QAction>
#include <QCheckBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QThreadPool>
#include <QtTest>

#include <memory>

// Names the user or the service chose reach buttons, menus and actions as
// they are: an "&" in them is a character, not a shortcut marker.
class TestUserTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void namesShowAsWritten_data();
    void namesShowAsWritten();

private:
    QString textAt(const QString &place, const QString &name);

    // A raw pointer, deleted by hand in cleanupTestCase() once BosskeyManager is destroyed.
    FakeGlobalHotKeyBackend *m_hotKeys = nullptr;
    // Every window's ADB panel starts the ADB server: a fork of this large
    // process each time, and a server left running on the machine.
    std::unique_ptr<FakeProcessLauncher> m_programs;
    std::unique_ptr<SimulatedLoginService> m_service;
    std::unique_ptr<MainWindow> m_window;
};

namespace {
// Besides the "&" it holds an "=" and a "%41", which one percent-decoding too many would turn into
// "A".
const QString kName = QString::fromUtf8("Dé mo&x=1%41");
// Short enough for a tile, and first in the order of names.
const QString kPhoneName = QStringLiteral("A&b");

// Looks one level down, in the submenus, and returns the entry's raw text, markers included, so
// that the caller can check the escaping. Only the first two drawn characters are matched ("Dé"
// for kName): an entry whose "&" is drawn wrongly is still found and fails in the comparison
// instead of looking absent. Null if no entry fits.
QString subMenuEntry(QMenu *menu, const QString &name)
{
    for (QAction *action : menu->actions()) {
        if (!action->menu())
            continue;
        for (QAction *entry : action->menu()->actions()) {
            if (drawnButtonText(entry->text()).startsWith(name.left(2)))
                return entry->text();
        }
    }
    return QString();
}
} // namespace

void TestUserTexts::initTestCase()
{
    m_hotKeys = new FakeGlobalHotKeyBackend;
    m_programs = std::make_unique<FakeProcessLauncher>();
    QVERIFY(WidgetTestEnv::setUp());
    QVERIFY(SimulatedLoginService::installEnglish());
    m_service = std::make_unique<SimulatedLoginService>();
    QVERIFY(m_service->isReady());

    // The name everywhere the service keeps one: nickname, a group, a phone, a child account.
    SimulatorData &data = m_service->data();
    data.account().info.insert(QStringLiteral("alias"), kName);
    data.groups()[1].groupname = kName;
    const QString phone = data.groups()[0].phones.first().value(QStringLiteral("guestuuid")).toString();
    QVERIFY(data.setPhoneField(phone, QStringLiteral("nametag"), kPhoneName));
    // toObject() hands out a copy, so the changed child has to be put back into the array below.
    QJsonObject child = data.account().children.first().toObject();
    child.insert(QStringLiteral("alias"), kName);
    data.account().children.replace(0, child);

    consoleShown = true;
    UserManager::getInstance()->isram = false;
    const SimulatorData::Account &account = data.account();
    // The stored user and the autologin setting must be written before startLogin(): no login form
    // is filled in here.
    QVERIFY(ConfigDBManager::getConfigManager()->updateCurrentUserInfo(
        QLatin1String(SimulatedLoginService::kPhone), account.username, account.usertoken, account.accesstoken, true));
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::autologin, true);
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::lastlogintype, 0);

    m_window = std::make_unique<MainWindow>();
    m_window->startLogin();
    // A visible window is not enough, since the rows also need the renamed phone and a child
    // account.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isVisible() && PhoneManager::getInstance()->findItem(phone)
                                 && !ChildAccountManager::getInstance()->accountList().isEmpty(),
                             TestWaits::programShown);
}

void TestUserTexts::cleanupTestCase()
{
    PingManager::getInstance()->timer.stop();
    m_window.reset();
    m_service.reset();
    BosskeyManager::destroy();
    // Objects left to deleteLater() go here, while the hot key backend and the fake launcher still
    // exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_hotKeys;
    // A panel's start of the server runs on the pool and may not have ended.
    QThreadPool::globalInstance()->waitForDone(TestWaits::reply);
    m_programs.reset();
    MessageCenter::release();
}

QString TestUserTexts::textAt(const QString &place, const QString &name)
{
    auto *page = m_window->findChild<DuvurAvoriveWidget *>();
    if (place == QLatin1String("title button"))
        return m_window->findChild<QPushButton *>(QStringLiteral("user-button"))->text();
    if (place == QLatin1String("title button after typing a nickname")) {
        // The watch is set before the click, because the button's text is read as soon as the
        // click handler returns.
        whenMenuOpens([name](QMenu *menu) -> QAction * {
            if (auto *edit = menu->findChild<QLineEdit *>(QStringLiteral("mainwindow_userinfo_nikenameedit")))
                edit->setText(name);
            return nullptr;
        });
        m_window->onbtnClickUserInfo();
        return m_window->findChild<QPushButton *>(QStringLiteral("user-button"))->text();
    }
    if (place == QLatin1String("tile check box")) {
        for (const PreviewItem *tile : m_window->findChildren<PreviewItem *>()) {
            if (tile->phoneInfo() && tile->phoneInfo()->nametag == name)
                return tile->checkBox()->text();
        }
        // Empty means the tile is not there yet, which makes namesShowAsWritten() ask again.
        return QString();
    }
    QString entry;
    // The callback writes to a local by reference, so the menu has to open during the click call
    // below, not after textAt() has returned.
    const auto seen = whenMenuOpens([&entry, name](QMenu *menu) -> QAction * {
        entry = subMenuEntry(menu, name);
        return nullptr;
    });
    if (place == QLatin1String("change-group menu"))
        page->onbtnClickGroupManager();
    else
        page->onbtnClickDeviceManager();
    // An open menu without the entry gives an empty text and is tried again. No menu at all gives
    // a text that isn't empty, which ends the wait and shows up in the failed comparison.
    return *seen ? entry : QStringLiteral("<no menu>");
}

void TestUserTexts::namesShowAsWritten_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("name");
    // Must stay ahead of the typed nickname, which changes the same button.
    QTest::newRow("nickname") << "title button" << kName;
    // Set unescaped, this would be drawn as "RD & Co"; escaped it is "R&&D &&&& Co" and is drawn
    // as written.
    QTest::newRow("nickname typed") << "title button after typing a nickname" << QStringLiteral("R&D && Co");
    QTest::newRow("phone name") << "tile check box" << kPhoneName;
    QTest::newRow("group name") << "change-group menu" << kName;
    QTest::newRow("child account") << "distribute menu" << kName;
}

void TestUserTexts::namesShowAsWritten()
{
    QFETCH(QString, place);
    QFETCH(QString, name);
    QString text;
    // The tiles are laid out after the list arrived.
    QTRY_VERIFY_WITH_TIMEOUT(!(text = textAt(place, name)).isEmpty(), TestWaits::reply);
    QCOMPARE(drawnButtonText(text), name);
    // The raw text must not yield a shortcut either: "A&b" would give Alt+B, "A&&b" gives none.
    QVERIFY2(QKeySequence::mnemonic(text).isEmpty(), qPrintable(text));
}

QTEST_MAIN(TestUserTexts)
#include "tst_usertexts.moc"
