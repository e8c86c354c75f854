#include "MappedGame.h"
#include "PhoneWindowFixture.h"
#include "channels/PhoneEventSink.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/SideDialog.h"
#include "keymap_editor/items/KmBaseMgr.h"
#include "mainwindow/MainWindow.h"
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
    // The phone's message channel names its app as the simulated game does.
    QString why;
    QVERIFY2(showMappedGame(*m_fixture, &why), qPrintable(why));
    MainWindow *window = m_fixture->window.get();
    KeyMappingWidget *overlay = window->keyMappingWidget();
    RenderWidget *render = window->renderWidget();
    QCOMPARE(overlay->mode(), 2);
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
