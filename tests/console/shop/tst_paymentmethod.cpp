/*
 * Drives a PaymentMethodWidget with tables of pay types and checks which button is checked, what
 * lands in the configuration and which name, trade type and app id an order would get. A table
 * goes first into PaymentManager, then the message UPDATE_PAYMENT_STATUS makes the existing widget
 * take it over. The user's choice is the setting preference/paytype, whose number is also the
 * button's index: 0 for wx_pay, 1 for ali_pay. The table lives in a singleton and the choice in
 * the configuration, so init resets both sides before each test.
 */
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"
#include "bus/MessageCenter.h"
#include "config/RodeConfig.h"
#include "shop/PaymentManager.h"
#include "shop/PaymentMethodWidget.h"
#include "shop/PaymentPanel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The pay-type selector: the saved choice, the service's table and the three
// answers of an order.
class TestPaymentMethod : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstStartRules();
    void savedChoiceWins();
    void maintenanceKeepsTheCheck();
    void answers_data();
    void answers();
    void panelCarriesTheSelector();

private:
    // Made anew for each test and dropped in cleanup, so a choice saved by one test is not there
    // for the next.
    std::unique_ptr<TempAppFolder> m_folder;
};

namespace {
// Returned as a QVariant because "nothing saved" (invalid) must stay distinct from a saved 0,
// which is a real choice.
QVariant savedPayType()
{
    return RodeConfig::getInstance()->getRodeConfig("preference", "paytype");
}

// The order counts: the table must be stored before the message goes out, or the widget would read
// the old one. The widget has to exist by then too, since it is the message that updates it.
void loadPayTypes(const QJsonObject &table)
{
    PaymentManager::getInstance()->parsePaymentInfo(
        QJsonDocument(QJsonObject{{"rc", 0}, {"data", QJsonObject{{"paytype", table}}}}).toJson());
    MessageCenter::defaultCenter()->postModuleMessage("UPDATE_PAYMENT_STATUS", nullptr);
}

// Each entry pairs the button with its badge label; this takes the button.
QPushButton *payButton(PaymentMethodWidget &widget, int paytype)
{
    return widget.payTypeButtons().at(paytype).first;
}
} // namespace

void TestPaymentMethod::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
}

void TestPaymentMethod::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(m_folder->isValid());
    // An empty body fails to parse and so empties the table that the previous test left in the
    // singleton.
    PaymentManager::getInstance()->parsePaymentInfo(QByteArray());
}

// Runs when the test's local widgets are already destroyed, so the folder outlives them.
void TestPaymentMethod::cleanup()
{
    m_folder.reset();
}

// With nothing saved, ali_pay (1) is preselected without being written, which leaves room for the
// service's default.
void TestPaymentMethod::firstStartRules()
{
    PaymentMethodWidget widget(nullptr);
    QVERIFY(payButton(widget, 1)->isChecked());
    QVERIFY(!savedPayType().isValid()); // restoring writes nothing
    QCOMPARE(payButton(widget, 0)->size(), QSize(136, 40));

    // The service's default counts while the user has not chosen.
    loadPayTypes({{"wx_pay", QJsonObject{{"appid", "wxA"}, {"trade_type", "NATIVE"}, {"checked", true}}}});
    QVERIFY(payButton(widget, 0)->isChecked());
    // The service's default is saved as well, even though the user has not clicked and the widget
    // has not been shown.
    QCOMPARE(savedPayType().toInt(), 0);
    QCOMPARE(payButton(widget, 0)->property("appid").toString(), QString("wxA"));

    // Once chosen, later tables leave the choice alone.
    payButton(widget, 1)->click();
    QCOMPARE(savedPayType().toInt(), 1);
    // This table marks wx_pay as checked again; after the click on ali_pay that no longer moves
    // the check.
    loadPayTypes({{"wx_pay", QJsonObject{{"checked", true}}}});
    QVERIFY(payButton(widget, 1)->isChecked());
}

void TestPaymentMethod::savedChoiceWins()
{
    {
        // The inner scope destroys this widget before the setting is changed below.
        PaymentMethodWidget widget(nullptr);
        widget.show();
        // The first show writes the choice it restored.
        QCOMPARE(savedPayType().toInt(), 1);
    }
    RodeConfig::getInstance()->setRodeConfig("preference", "paytype", 0);
    PaymentMethodWidget widget(nullptr);
    QVERIFY(payButton(widget, 0)->isChecked());
    payButton(widget, 1)->click();
    // The setting changes from 1 to 0 while the widget is hidden. The check then moves to button
    // 0, so showing the widget reads the setting again.
    widget.hide();
    RodeConfig::getInstance()->setRodeConfig("preference", "paytype", 0);
    widget.show();
    QVERIFY(payButton(widget, 0)->isChecked());

    // A saved value that names no button leaves nothing checked on show.
    RodeConfig::getInstance()->setRodeConfig("preference", "paytype", 5);
    PaymentMethodWidget unknown(nullptr);
    unknown.show();
    QVERIFY(!payButton(unknown, 0)->isChecked() && !payButton(unknown, 1)->isChecked());
    // With no button checked the answers fall back to ali_pay and its default trade type, so an
    // order still has values to send.
    QCOMPARE(unknown.getPayTypeName(), QString("ali_pay"));
    QCOMPARE(unknown.getTradeType(), QString("FACE_TO_FACE_PAYMENT"));
}

// A pay type under maintenance has its button disabled and its badge shown, but stays the current
// choice and still answers for the order.
void TestPaymentMethod::maintenanceKeepsTheCheck()
{
    RodeConfig::getInstance()->setRodeConfig("preference", "paytype", 1);
    PaymentMethodWidget widget(nullptr);
    // isVisible() is true only when the parents are shown as well, so the badge checks need the
    // widget on screen.
    widget.show();
    loadPayTypes({{"ali_pay", QJsonObject{{"appid", "ALI"}, {"trade_type", "T"}, {"disabled", true}}}});
    QPushButton *ali = payButton(widget, 1);
    QLabel *badge = widget.payTypeButtons().at(1).second;
    QVERIFY(!ali->isEnabled());
    QVERIFY(badge->isVisible());
    // The badge sits flush in the button's upper right corner. QRect::topRight() gives the last
    // pixel inside, hence width - 1: a button 136 wide gives x = 135.
    QCOMPARE(badge->geometry().topRight(), QPoint(ali->width() - 1, 0));
    QVERIFY(!widget.payTypeButtons().at(0).second->isVisible());
    QVERIFY(ali->isChecked());
    QCOMPARE(widget.getPayTypeName(), QString("ali_pay"));
    QCOMPARE(widget.getAppId(), QString("ALI"));
    // A table without the type keeps what the last one gave it.
    loadPayTypes({{"wx_pay", QJsonObject{}}});
    QVERIFY(badge->isVisible());
    QCOMPARE(ali->property("trade_type").toString(), QString("T"));
}

// "expected" lists pay type name, trade type and app id, in that order.
void TestPaymentMethod::answers_data()
{
    QTest::addColumn<QJsonObject>("table");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QStringList>("expected");
    // Marked disabled on purpose: the hidden selector answers with h5_pay all the same.
    const QJsonObject h5{{"h5_pay", QJsonObject{{"appid", "H5"}, {"trade_type", "MWEB"}, {"disabled", true}}}};
    QTest::newRow("hidden, h5") << h5 << true << QStringList({"h5_pay", "MWEB", "H5"});
    QTest::newRow("hidden, empty table") << QJsonObject() << true
                                         << QStringList({"ali_pay", "FACE_TO_FACE_PAYMENT", "2021004119635270"});
    // The same table as in the first row; being shown is the sole difference, and the buttons then
    // decide.
    QTest::newRow("shown, h5 ignored") << h5 << false
                                       << QStringList({"ali_pay", "FACE_TO_FACE_PAYMENT", "2021004119635270"});
}

void TestPaymentMethod::answers()
{
    QFETCH(QJsonObject, table);
    QFETCH(bool, hidden);
    QFETCH(QStringList, expected);
    PaymentMethodWidget widget(nullptr);
    // Visibility is set before the table arrives, as it decides whether the h5 entry is used.
    widget.setVisible(!hidden);
    loadPayTypes(table);
    QCOMPARE(QStringList({widget.getPayTypeName(), widget.getTradeType(), widget.getAppId()}), expected);
}

// The panel uses the very selector it was given instead of making one. The selector is declared
// first, so it is destroyed after the panel that points to it.
void TestPaymentMethod::panelCarriesTheSelector()
{
    PaymentMethodWidget selector(nullptr);
    PaymentPanel panel(&selector, nullptr);
    QCOMPARE(panel.payMethodWidget, &selector);
    QVERIFY(!panel.panelButton);
}

QTEST_MAIN(TestPaymentMethod)
#include "tst_paymentmethod.moc"
