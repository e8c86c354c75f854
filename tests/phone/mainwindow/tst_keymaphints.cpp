#include "DefaultDbScript.h"
#include "PhoneWindowFixture.h"
#include "channels/PhoneEventSink.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/SideDialog.h"
#include "keymap_editor/items/KmBaseMgr.h"
#include "mainwindow/MainWindow.h"
#include "storage/DatabaseHelpers.h"
#include "video/RenderWidget.h"

#include <QtTest>

#include <memory>

// A phone whose app the shipped default database maps: the window shows the
// scheme's key hints over the picture as soon as the phone names its app.
class TestKeymapHints : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void reportedGameShowsItsHintsOverThePicture();

private:
    std::unique_ptr<PhoneWindowFixture> m_fixture;
};

void TestKeymapHints::cleanup()
{
    PhoneEventSink::instance()->setReceiver(nullptr);
    delete SideDialog::instance();
    m_fixture.reset();
}

void TestKeymapHints::reportedGameShowsItsHintsOverThePicture()
{
    m_fixture = std::make_unique<PhoneWindowFixture>();
    QString error;
    QVERIFY2(DefaultDbScript::build(m_fixture->folder->filePath(QStringLiteral("RaVadurDef.db")), DefaultDbScript::sql(),
                                    getDatabasePassword(), &error),
             qPrintable(error));
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
    MainWindow *window = m_fixture->window.get();
    window->show();
    window->initialize();
    KeyMappingWidget *overlay = window->keyMappingWidget();
    RenderWidget *render = window->renderWidget();
    QVERIFY(overlay);
    QTRY_VERIFY_WITH_TIMEOUT(!overlay->renderRect().isEmpty(), TestWaits::reply);

    // The phone's message channel names its app as the simulated game does.
    PhoneEventSink *sink = PhoneEventSink::instance();
    sink->setReceiver(window);
    sink->setForegroundPackage(QStringLiteral("com.example.game"));
    sink->post(PhoneEventSink::App);
    QTRY_COMPARE_WITH_TIMEOUT(overlay->mode(), 2, TestWaits::reply);
    QVERIFY(overlay->isVisible());
    KmBaseMgr *jump = overlay->itemById(1);
    QVERIFY(jump);

    // Drawn in the picture's own window, over it, and taking the mouse there
    // only while it shows.
    QCOMPARE(overlay->parentWidget(), static_cast<QWidget *>(render));
    QVERIFY(!overlay->testAttribute(Qt::WA_NativeWindow));
    QCOMPARE(overlay->geometry(), QRect(QPoint(0, 0), overlay->renderRect().size()));
    QVERIFY(!render->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QPoint at = jump->center();
    const QRgb withHints = render->grab().toImage().pixel(at);
    overlay->hide();
    QVERIFY(render->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(render->grab().toImage().pixel(at) != withHints);
}

QTEST_MAIN(TestKeymapHints)
#include "tst_keymaphints.moc"
