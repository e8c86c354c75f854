/*
 * Checks maskedLink() against a table of links, each paired with the text expected once the
 * username value is partly hidden. The rest of the link must come through unchanged.
 */
#include "util/AccountNameMask.h"

#include <QUrl>
#include <QtTest>

// Links the log shows name the account in part, as the sign-in lines do.
class TestAccountNameMask : public QObject
{
    Q_OBJECT
private slots:
    void linksShowTheAccountInPart_data();
    void linksShowTheAccountInPart();
};

void TestAccountNameMask::linksShowTheAccountInPart_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("shown");
    QTest::newRow("customer service") << "http://127.0.0.1:8080/help/kf.php?username=13800000000"
                                      << "http://127.0.0.1:8080/help/kf.php?username=138****0000";
    // Shorter names keep fewer characters: eleven digits show three and four, seven show two and
    // two, and the four letters of demo show one at each end.
    QTest::newRow("seven digits") << "https://svc.example/kf.php?username=1234567"
                                  << "https://svc.example/kf.php?username=12***67";
    QTest::newRow("among other items, order kept") << "https://svc.example/p?a=1&username=demo&b=2"
                                                    << "https://svc.example/p?a=1&username=d***o&b=2";
    // The percent escapes fall inside the hidden middle, so none is left cut in half.
    QTest::newRow("encoded name") << "https://svc.example/p?username=some%20one%40example.com"
                                  << "https://svc.example/p?username=som***com";
    // The key must match as a whole, so nousername keeps its value.
    QTest::newRow("a key that only ends alike") << "https://svc.example/p?nousername=demo"
                                                << "https://svc.example/p?nousername=demo";
    QTest::newRow("no query") << "https://svc.example/help" << "https://svc.example/help";
}

void TestAccountNameMask::linksShowTheAccountInPart()
{
    QFETCH(QString, link);
    QTEST(maskedLink(QUrl(link)), "shown");
}

QTEST_APPLESS_MAIN(TestAccountNameMask)
#include "tst_accountnamemask.moc"
