#include "PhoneWindowFixture.h"
#include "channels/GuestCommands.h"
#include "common/SynchronizerManager.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "config/VMInfo.h"
#include "mainwindow/MainWindow.h"
#include "widgets/RodeTitleWidget.h"

#include <QLabel>
#include <QToolButton>
#include <QtTest>

#include <memory>

// The title bar's items, the quality text, the delay with its level and the
// toolbar toggle's state.
class TestTitleBar : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void resolutionText_data();
    void resolutionText();
    void delayLevels_data();
    void delayLevels();
    void itemsAndTheirFirstState();
    void syncSourceHasNoHoverEffect();
    void toolbarToggleFollowsTheOpenState();

private:
    QWidget *titleChild(const QString &name) const;

    std::unique_ptr<PhoneWindowFixture> m_fixture;
    VMInfo *m_info = nullptr;
    };

void TestTitleBar::init()
{
    m_fixture = std::make_unique<PhoneWindowFixture>();
    m_info = m_fixture->info.get();
    gLastDelayMs = 0;
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
}

void TestTitleBar::cleanup()
{
    m_fixture.reset();
}

QWidget *TestTitleBar::titleChild(const QString &name) const
{
    // The frame's own hidden buttons share some names: take the shown one.
    QWidget *found = nullptr;
    for (QWidget *w : m_fixture->window->findChildren<QWidget *>(name)) {
        if (!w->isHidden() || !found)
            found = w;
    }
    return found;
}

void TestTitleBar::resolutionText_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing") << QVariant() << "Btn_HD";
    QTest::newRow("1") << QVariant(1) << "Btn_FHD";
    QTest::newRow("3") << QVariant(3) << "Btn_SD";
    QTest::newRow("4") << QVariant(4) << "Btn_Fluent";
    QTest::newRow("0") << QVariant(0) << "Btn_Auto";
    QTest::newRow("5") << QVariant(5) << "Btn_Auto";
    QTest::newRow("no number") << QVariant("high") << "Btn_Auto";
}

void TestTitleBar::resolutionText()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, text);
    if (stored.isValid())
        RodeConfig::getInstance()->setRodeConfig(QStringLiteral("preference"), QStringLiteral("select_res"), stored);
    QCOMPARE(m_fixture->window->resolutionLabelText(), text);
}

void TestTitleBar::delayLevels_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("level");
    QTest::newRow("99") << 99 << 0;
    QTest::newRow("100") << 100 << 1;
    QTest::newRow("299") << 299 << 1;
    QTest::newRow("300") << 300 << 2;
}

void TestTitleBar::delayLevels()
{
    QFETCH(int, ms);
    QFETCH(int, level);
    QCOMPARE(delayLevel(ms), level);
    m_fixture->window->updateConnectSpeed(ms);
    auto *label = m_fixture->window->findChild<QLabel *>(QStringLiteral("delay-label"));
    QCOMPARE(label->text(), QStringLiteral("%1ms").arg(ms));
    QCOMPARE(label->property("level").toInt(), level);
}

void TestTitleBar::itemsAndTheirFirstState()
{
    auto *delay = m_fixture->window->findChild<QLabel *>(QStringLiteral("delay-label"));
    QVERIFY(delay && delay->text().isEmpty() && !delay->property("level").isValid());
    QCOMPARE(m_fixture->window->findChild<QLabel *>(QStringLiteral("res-label"))->text(), QStringLiteral("Btn_HD"));
    for (const char *name : {"gamepad-button", "align-button", "prevdevice-button", "nextdevice-button"})
        QVERIFY2(titleChild(QLatin1String(name))->isHidden(), name);
    for (const char *name : {"delaytime-button", "toplevel-button", "menu-button", "minimize-button",
                             "maximize-button", "close-button", "toolbar-title-area"})
        QVERIFY2(titleChild(QLatin1String(name)) && !titleChild(QLatin1String(name))->isHidden(), name);
    QCOMPARE(titleChild(QStringLiteral("toplevel-button"))->property("toplevel").toString(), QStringLiteral("false"));
    QCOMPARE(titleChild(QStringLiteral("maximize-button"))->property("status").toString(), QStringLiteral("maximize"));
    QVERIFY(m_fixture->window->findChild<RodeTitleWidget *>(QStringLiteral("main-frame-title-widget")));

    // Left to right: the indicator first, the window's close button last.
    m_fixture->window->show();
    QTRY_VERIFY(titleChild(QStringLiteral("close-button"))->x() > titleChild(QStringLiteral("maximize-button"))->x());
    QVERIFY(titleChild(QStringLiteral("menu-button"))->x() > titleChild(QStringLiteral("delaytime-button"))->x());

    // Stay on top marks its button.
    qobject_cast<QToolButton *>(titleChild(QStringLiteral("toplevel-button")))->click();
    QCOMPARE(titleChild(QStringLiteral("toplevel-button"))->property("toplevel").toString(), QStringLiteral("true"));
}

void TestTitleBar::syncSourceHasNoHoverEffect()
{
    QWidget *label = m_fixture->window->findChild<QWidget *>(QStringLiteral("titleLabel"));
    QVERIFY(label);
    QCOMPARE(label->property("hoverEffect").toString(), QStringLiteral("1"));

    SynchronizerManager *sync = SynchronizerManager::getInstance();
    const QString previous = sync->name();
    sync->setName(QStringLiteral("a1b2c3d4"));
    MainWindow source(nullptr);
    sync->setName(previous);
    QVERIFY(!source.findChild<QWidget *>(QStringLiteral("titleLabel"))->property("hoverEffect").isValid());
}

void TestTitleBar::toolbarToggleFollowsTheOpenState()
{
    auto *open = m_fixture->window->findChild<QToolButton *>(QStringLiteral("toolbar-open"));
    QVERIFY(open);
    QCOMPARE(open->property("status").toString(), QStringLiteral("hide"));
    QCOMPARE(open->toolTip(), QStringLiteral("ToolTip_HideToolbar"));
    m_fixture->window->setToolbarOpenClose(false);
    QCOMPARE(open->property("status").toString(), QStringLiteral("show"));
    QCOMPARE(open->toolTip(), QStringLiteral("ToolTip_ShowToolbar"));
    QVERIFY(!m_info->toolbarOpen);
    m_fixture->window->setToolbarOpenClose(true);
    QCOMPARE(open->property("status").toString(), QStringLiteral("hide"));
    QVERIFY(m_info->toolbarOpen);
}

QTEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
