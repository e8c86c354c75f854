/*
 * Tests the page where the orientation and size of the phone previews are chosen. Each test
 * compares up to three places that must agree: the stored preference keys, the checked buttons and
 * the values the preview widget has taken over. Preferences that are to be restored are written
 * before makePage builds the page; after that, buttons are clicked and the effects awaited. The
 * last test follows the custom size from the slider in a pop-up to the preview's size table.
 */
#include "phone_page/DuvurAvoriveWidget.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "preview/PreviewBody.h"
#include "preview/PreviewWidget.h"

#include "TempAppFolder.h"
#include "WidgetTestEnv.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>

class TestPreviewSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void restoredAndApplied_data();
    void restoredAndApplied();
    void buttonsStoreAndApply();
    void customSizeSlider();

private:
    DuvurAvoriveWidget *makePage();
    QPushButton *button(const char *name) const;
    void expectApplied(int orientation, int sizeKind);

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<DuvurAvoriveWidget> m_page;
};

void TestPreviewSettings::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    UserManager::getInstance()->username.clear();
}

void TestPreviewSettings::init()
{
    // Runs before every data row too, so values stored by one row do not reach the next. The row
    // with nothing stored depends on that.
    m_folder = std::make_unique<TempAppFolder>();
}

void TestPreviewSettings::cleanup()
{
    // The page is destroyed while its folder still exists.
    m_page.reset();
    m_folder.reset();
}

DuvurAvoriveWidget *TestPreviewSettings::makePage()
{
    // Stored preferences that the page should restore must be written before this call. Null means
    // that the window never appeared, which callers check with QVERIFY.
    m_page = std::make_unique<DuvurAvoriveWidget>(nullptr);
    m_page->resize(1200, 700);
    m_page->show();
    if (!QTest::qWaitForWindowExposed(m_page.get()))
        return nullptr;
    return m_page.get();
}

QPushButton *TestPreviewSettings::button(const char *name) const
{
    // Looks a button up by object name. An unknown name gives null, and callers use the result
    // unchecked, so names must match the page exactly.
    return m_page->findChild<QPushButton *>(QLatin1String(name));
}

void TestPreviewSettings::expectApplied(int orientation, int sizeKind)
{
    // Waits instead of comparing at once, since the preview may take the values over later than
    // the click. Orientation is 0 for vertical and 1 for horizontal; size is 0 middle, 1 small, 2
    // big and 3 custom.
    QTRY_COMPARE(m_page->previewWidget()->previewOrientation(), orientation);
    QTRY_COMPARE(m_page->previewWidget()->previewSizeKind(), sizeKind);
}

void TestPreviewSettings::restoredAndApplied_data()
{
    // QVariant rather than int, so that an invalid value can say that the key is not written at
    // all.
    QTest::addColumn<QVariant>("orientation");
    QTest::addColumn<QVariant>("sizeType");
    QTest::addColumn<QString>("orientationButton");
    QTest::addColumn<QString>("sizeButton");
    QTest::addColumn<bool>("dropDown");
    QTest::addColumn<int>("appliedOrientation");
    QTest::addColumn<int>("appliedSize");
    QTest::newRow("nothing stored") << QVariant() << QVariant() << "previewitem_vertical"
                                    << "previewitem_middle" << false << 0 << 0;
    QTest::newRow("horizontal small") << QVariant(1) << QVariant(1) << "previewitem_horizontal"
                                      << "previewitem_small" << false << 1 << 1;
    QTest::newRow("vertical big") << QVariant(0) << QVariant(2) << "previewitem_vertical" << "previewitem_big"
                                  << false << 0 << 2;
    QTest::newRow("horizontal custom") << QVariant(1) << QVariant(3) << "previewitem_horizontal"
                                       << "previewitem_customsize" << true << 1 << 3;
    // Any other size shows as custom, yet only 3 opens the slider; the grid gets it as stored.
    QTest::newRow("unknown size") << QVariant(0) << QVariant(7) << "previewitem_vertical"
                                  << "previewitem_customsize" << false << 0 << 7;
    // 5 is neither of the two known orientations. The page shows it as horizontal, yet the preview
    // receives the 5 unchanged.
    QTest::newRow("unknown orientation") << QVariant(5) << QVariant(0) << "previewitem_horizontal"
                                         << "previewitem_middle" << false << 5 << 0;
}

void TestPreviewSettings::restoredAndApplied()
{
    QFETCH(QVariant, orientation);
    QFETCH(QVariant, sizeType);
    QFETCH(QString, orientationButton);
    QFETCH(QString, sizeButton);
    QFETCH(bool, dropDown);
    QFETCH(int, appliedOrientation);
    QFETCH(int, appliedSize);
    RodeConfig *config = RodeConfig::getInstance();
    if (orientation.isValid())
        config->setRodeConfig(ConfigKeys::Preference::prev_oriention, orientation);
    if (sizeType.isValid())
        config->setRodeConfig(ConfigKeys::Preference::prev_sizetype, sizeType);
    QVERIFY(makePage());

    // Every button is compared, not only the expected one, so this also proves that the others in
    // its group are unchecked.
    for (const char *name : { "previewitem_horizontal", "previewitem_vertical" })
        QCOMPARE(button(name)->isChecked(), orientationButton == QLatin1String(name));
    for (const char *name : { "previewitem_big", "previewitem_middle", "previewitem_small", "previewitem_customsize" })
        QCOMPARE(button(name)->isChecked(), sizeButton == QLatin1String(name));
    // The drop-down only opens the slider and holds no state of its own, so it must not be
    // checkable.
    QCOMPARE(button("previewitem_customsize_dropdown")->isEnabled(), dropDown);
    QVERIFY(!button("previewitem_customsize_dropdown")->isCheckable());
    expectApplied(appliedOrientation, appliedSize);
    // Restoring writes nothing.
    QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::prev_sizetype), sizeType.isValid() ? sizeType : QVariant());
}

void TestPreviewSettings::buttonsStoreAndApply()
{
    RodeConfig *config = RodeConfig::getInstance();
    QVERIFY(makePage());
    expectApplied(0, 0);
    // Reads both keys as numbers. A missing key reads as 0, which is also the value for vertical
    // and for middle.
    auto stored = [config] {
        return QPair<int, int>(config->getRodeConfig(ConfigKeys::Preference::prev_oriention).toInt(),
                               config->getRodeConfig(ConfigKeys::Preference::prev_sizetype).toInt());
    };

    button("previewitem_horizontal")->click();
    QCOMPARE(stored(), qMakePair(1, 0));
    expectApplied(1, 0);
    QVERIFY(button("previewitem_middle")->isChecked());

    button("previewitem_customsize")->click();
    QCOMPARE(stored(), qMakePair(1, 3));
    expectApplied(1, 3);
    QVERIFY(button("previewitem_customsize_dropdown")->isEnabled());

    // The orientation changes, the custom size stays, and both keys are written.
    config->removeRodeConfig(ConfigKeys::Preference::prev_sizetype);
    // The size key has just been removed, so the 3 read next can only come from the page writing
    // the size again along with the orientation.
    button("previewitem_vertical")->click();
    QCOMPARE(stored(), qMakePair(0, 3));
    QVERIFY(button("previewitem_customsize")->isChecked());
    QVERIFY(!button("previewitem_horizontal")->isChecked());
    expectApplied(0, 3);

    button("previewitem_big")->click();
    QCOMPARE(stored(), qMakePair(0, 2));
    // Leaving the custom size disables the slider's drop-down again.
    QVERIFY(!button("previewitem_customsize_dropdown")->isEnabled());
    expectApplied(0, 2);
    button("previewitem_small")->click();
    QCOMPARE(stored(), qMakePair(0, 1));
    expectApplied(0, 1);
}

void TestPreviewSettings::customSizeSlider()
{
    RodeConfig *config = RodeConfig::getInstance();
    // Stored before the page is built, so that it opens with the custom size and an enabled
    // drop-down.
    config->setRodeConfig(ConfigKeys::Preference::prev_sizetype, 3);
    QVERIFY(makePage());
    expectApplied(0, 3);
    PreviewBody *body = m_page->previewWidget()->body();
    QTRY_VERIFY(!body->sizeTable().isEmpty());
    // The size table is indexed by size kind, so entry 3 is the custom size that the slider
    // changes.
    const QSize atThree = body->sizeTable().at(3);

    // The pop-up opens with the stored step.
    config->setRodeConfig(ConfigKeys::Preference::custom_width, 6);
    // Becomes null if closing the pop-up deletes the slider, so the check after the click would
    // fail instead of using a dangling pointer.
    QPointer<QSlider> slider;
    // Has to be armed before the click, which does not return while the pop-up is open. The timer
    // fires during that time, takes the slider and closes the pop-up, and this lets the click
    // return.
    QTimer::singleShot(10, m_page.get(), [&slider] {
        QTRY_VERIFY(QApplication::activePopupWidget());
        slider = QApplication::activePopupWidget()->findChild<QSlider *>();
        QApplication::activePopupWidget()->close();
    });
    button("previewitem_customsize_dropdown")->click();
    QVERIFY(slider);
    // The step was stored after the page was built, so the pop-up must read it when it opens.
    QCOMPARE(slider->value(), 6);
    QTRY_VERIFY(body->sizeTable().at(3) != atThree);
    const QSize atSix = body->sizeTable().at(3);

    // Every step is stored at once; the grid follows once the slider rests.
    for (int step = 7; step <= 9; ++step) {
        // The pop-up is already closed, but its slider still works and each change is stored
        // without waiting.
        slider->setValue(step);
        QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::custom_width).toInt(), step);
    }
    // No events are processed between the loop and this line, so a delayed update cannot have run
    // yet. A waiting check placed before it would let the size change and break the comparison.
    QCOMPARE(body->sizeTable().at(3), atSix);
    QTRY_VERIFY(body->sizeTable().at(3) != atSix);
    // Moving the slider changes what size 3 means, not which size is chosen.
    QCOMPARE(m_page->previewWidget()->previewSizeKind(), 3);
}

QTEST_MAIN(TestPreviewSettings)
#include "tst_previewsettings.moc"
