/*
 * Checks two functions that act on a service's numeric result: errorCodeText, which turns it into
 * a translated text, and checkSessionError, which posts a message for some results. A translator
 * that marks what passes through it shows that the text was looked up in the right context. A
 * recorder registered with the message centre logs what was posted, and the centre is released
 * after each data row.
 */
#include "shell/ServiceResultCodes.h"

#include "bus/MessageCenter.h"

#include <QTranslator>
#include <QtTest>

namespace {
// Answers only for the context the result texts must be looked up in.
class ContextTranslator : public QTranslator
{
public:
    // A null string tells Qt that there is no translation, so a text looked up in another context
    // comes back without T: and the comparison in text() fails.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QObject") != 0)
            return QString();
        return QStringLiteral("T:") + QLatin1String(sourceText);
    }
    bool isEmpty() const override { return false; }
};

class BusRecorder : public QObject
{
    Q_OBJECT
public:
    QStringList log;
    // A logout without an argument would log 999, which no row expects.
    Q_INVOKABLE void onLogout(QVariant *v) { log << QStringLiteral("logout:%1").arg(v ? v->toInt() : 999); }
    Q_INVOKABLE void onMaintenance(QVariant *v) { log << (v ? QStringLiteral("maintenance:arg") : QStringLiteral("maintenance")); }
};
} // namespace

class TestServiceResultCodes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Runs after each data row. The recorder in sessionErrors lives on that function's stack, so
    // the centre it was registered with must not be carried over to the next row.
    void cleanup() { MessageCenter::release(); }
    void text_data();
    void text();
    void sessionErrors_data();
    void sessionErrors();

private:
    ContextTranslator m_translator;
};

void TestServiceResultCodes::initTestCase()
{
    QCoreApplication::installTranslator(&m_translator);
}

void TestServiceResultCodes::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&m_translator);
}

void TestServiceResultCodes::text_data()
{
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("key");
    QTest::newRow("0") << 0 << "Tips_Error_NoError";
    QTest::newRow("-1") << -1 << "Tips_Error_Argument_Invalid";
    QTest::newRow("-21") << -21 << "Tips_Server_Is_Under_Maintenance";
    QTest::newRow("-34") << -34 << "Tips_Phone_Number_Not_Registered";
    QTest::newRow("-35 shares -34's text") << -35 << "Tips_Phone_Number_Not_Registered";
    QTest::newRow("-36") << -36 << "Tips_OperatorTokenExpired";
    QTest::newRow("-38") << -38 << "Tips_AreaForbidden";
    QTest::newRow("-39") << -39 << "Tips_Error_UnKnownError";
    QTest::newRow("-40") << -40 << "Tips_Error_UnKnownError";
    QTest::newRow("-42") << -42 << "Tips_AccountForbidden";
    QTest::newRow("below the table") << -43 << "Tips_Error_UnKnownError";
    QTest::newRow("positive") << 5 << "Tips_Error_UnKnownError";
    QTest::newRow("own transport code") << -200 << "Tips_Error_UnKnownError";
    // The smallest int has no positive counterpart, so a lookup that negates the code has to check
    // the range first.
    QTest::newRow("int min") << std::numeric_limits<int>::min() << "Tips_Error_UnKnownError";
}

void TestServiceResultCodes::text()
{
    QFETCH(int, rc);
    QFETCH(QString, key);
    QCOMPARE(errorCodeText(rc), QStringLiteral("T:") + key);
}

void TestServiceResultCodes::sessionErrors_data()
{
    QTest::addColumn<int>("rc");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QString>("posted");
    QTest::newRow("-4") << -4 << true << "logout:-4";
    QTest::newRow("-36") << -36 << true << "logout:-36";
    QTest::newRow("-37") << -37 << true << "logout:-37";
    QTest::newRow("-42") << -42 << true << "logout:-42";
    QTest::newRow("-21") << -21 << true << "maintenance";
    QTest::newRow("-6") << -6 << false << "";
    QTest::newRow("0") << 0 << false << "";
}

void TestServiceResultCodes::sessionErrors()
{
    QFETCH(int, rc);
    QFETCH(bool, handled);
    QFETCH(QString, posted);
    BusRecorder recorder;
    auto *bus = MessageCenter::defaultCenter();
    bus->registerModuleMessage("REQUEST_USER_LOGOUT", "onLogout", &recorder);
    bus->registerModuleMessage("REQUEST_SERVER_UNDER_MAINTENANCE", "onMaintenance", &recorder);
    QCOMPARE(checkSessionError(rc), handled);
    // The log is read without running an event loop, so the message must have been delivered
    // inside checkSessionError. An empty posted text stands for an empty log, not for a log with
    // one empty entry.
    QCOMPARE(recorder.log, posted.isEmpty() ? QStringList() : QStringList{posted});
}

QTEST_GUILESS_MAIN(TestServiceResultCodes)
#include "tst_serviceresultcodes.moc"
