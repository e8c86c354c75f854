#include "keymap/PanelMacrosEditFrame.h"
#include "media/TrayOpenFolderWidget.h"
#include "platform/DescriptorLimit.h"
#include "platform/FileCreationMask.h"
#include "startup/PhoneMain.h"
#include "util/SharedHelpers.h"
#include "widgets/AppTexts.h"

#include "ScopedEnvironment.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>

// The phone window narrows its file creation mask for its own files, and is
// started with the descriptor limit the console was given. What it opens on
// the desktop (the screenshot folder, the macro guide) starts with the mask
// and limit the window was given, as the console's links do: the file
// manager or browser it starts would make the user's files unreadable to
// their own desktop otherwise.
class TestPhoneLinks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void openedWithTheGivenMaskAndLimit_data();
    void openedWithTheGivenMaskAndLimit();

private:
    qint64 m_given = 0;
};

void TestPhoneLinks::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    installTexts(qApp);
    struct rlimit limit {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    m_given = DescriptorLimit::openCount() + 256;
    if (limit.rlim_max != RLIM_INFINITY && qint64(limit.rlim_max) <= m_given)
        QSKIP("the hard limit leaves no room above the limit a program is given");
    limit.rlim_cur = rlim_t(m_given);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    QVERIFY(DescriptorLimit::raiseToHard() > m_given);
    ::umask(022);
    FileCreationMask::makePrivate();
    QCOMPARE(FileCreationMask::given(), 022u);

    // As the phone window's start does.
    preparePhoneProcess();
}

void TestPhoneLinks::openedWithTheGivenMaskAndLimit_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("screenshot folder") << QStringLiteral("folder");
    QTest::newRow("macro guide") << QStringLiteral("guide");
}

void TestPhoneLinks::openedWithTheGivenMaskAndLimit()
{
    QFETCH(QString, what);
    TempAppFolder app;
    QVERIFY(app.isValid());
    // The desktop's opener, as the program it starts would see the mask and limit.
    QTemporaryDir opened;
    QVERIFY(opened.isValid());
    QFile opener(opened.filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\ncd \"$(dirname \"$0\")\" && printf '%s' \"$1\" > link && { ulimit -Sn; umask; } > part"
                 " && mv part limit\n");
    opener.close();
    QVERIFY(opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ScopedEnvironment environment;
    environment.set("PATH", QFile::encodeName(opened.path()) + ':' + qgetenv("PATH"));

    QString expected;
    if (what == QLatin1String("folder")) {
        TrayOpenFolderWidget popUp;
        popUp.onLinkClicked();
        expected = QUrl::fromLocalFile(getScreenshotFolder(QString())).toString(QUrl::FullyEncoded);
    } else {
        PanelMacrosEditFrame frame;
        auto *guide = frame.findChild<QPushButton *>(QStringLiteral("macrose_side_guide_btn"));
        QVERIFY(guide);
        guide->click();
        expected = QUrl(QCoreApplication::translate("PanelMacrosEditFrame", "URL_MacrosGuide"), QUrl::TolerantMode).toString(QUrl::FullyEncoded);
    }
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(opened.filePath(QStringLiteral("limit"))), TestWaits::programShown);
    QFile link(opened.filePath(QStringLiteral("link")));
    QVERIFY(link.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(link.readAll()), expected);
    QFile limit(opened.filePath(QStringLiteral("limit")));
    QVERIFY(limit.open(QIODevice::ReadOnly));
    QCOMPARE(limit.readAll().trimmed(), QByteArray::number(m_given) + "\n0022");
}

QTEST_MAIN(TestPhoneLinks)
#include "tst_phonelinks.moc"
