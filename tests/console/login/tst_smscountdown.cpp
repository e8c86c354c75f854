/*
 * Checks that the countdown disables its button, shows the seconds left and gives the button back
 * at the end, first tick by tick and then by its own timer.
 */
#include "login/SmsCountdown.h"

#include "LoginTestFixture.h"
#include "TestWaits.h"

#include <QPushButton>
#include <QtTest>

// The wait between two SMS codes as the get-code button shows it.
class TestSmsCountdown : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void buttonThroughEveryTick();
    void timerDrivesTheTicks();
};

void TestSmsCountdown::initTestCase()
{
    QVERIFY(SimulatedLoginService::installEnglish());
}

void TestSmsCountdown::buttonThroughEveryTick()
{
    const QString normal = QCoreApplication::translate("SmsCountdown", "Btn_GetVerificationCode");
    auto resend = [](int n) {
        return QCoreApplication::translate("SmsCountdown", "Btn_ResendSmsAfter").arg(n);
    };
    QPushButton button(normal);
    SmsCountdown countdown(&button, nullptr);
    // One hour between timer ticks keeps the timer out of the way.
    countdown.setInterval(3600000); // ticks come from the test
    countdown.start();
    // Disabled at once; the count shows from the first tick on.
    QVERIFY(!button.isEnabled());
    QCOMPARE(button.text(), normal);
    countdown.tick();
    QCOMPARE(button.text(), resend(59));
    // The first tick showed 59, so 59 more lead to 0. The button is still disabled there; only the
    // 61st tick enables it and brings the normal text back.
    for (int i = 0; i < 59; ++i)
        countdown.tick();
    QCOMPARE(button.text(), resend(0));
    QVERIFY(!button.isEnabled());
    QVERIFY(countdown.isRunning());
    countdown.tick();
    QVERIFY(button.isEnabled());
    QCOMPARE(button.text(), normal);
    QVERIFY(!countdown.isRunning());
}

void TestSmsCountdown::timerDrivesTheTicks()
{
    QPushButton button;
    auto countdown = std::make_unique<SmsCountdown>(&button, nullptr);
    // At 1 ms per tick the whole countdown fits easily into the wait below.
    countdown->setInterval(1);
    countdown->start();
    QVERIFY(!button.isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(button.isEnabled(), TestWaits::reply);
    QCOMPARE(countdown->remaining(), 0);
    QVERIFY(!countdown->isRunning());
}

QTEST_MAIN(TestSmsCountdown)
#include "tst_smscountdown.moc"
