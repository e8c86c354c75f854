#include "phone/channels/PhoneChannelFixture.h"
#include "phone/mainwindow/ScriptedConsole.h"
#include "FakeHttpServer.h"
#include "MessageBoxAnswerer.h"
#include "PhoneResponder.h"
#include "WidgetTestEnv.h"

#include "channels/ConfigService.h"
#include "channels/HostCmdService.h"
#include "config/DevodGlobals.h"
#include "toolbar/ChangeProfileDialog.h"
#include "toolbar/ProfileRecord.h"
#include "util/NetworkAccessManagerThread.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTranslator>
#include <QTableWidget>
#include <QtTest>

#include <memory>

// The profile dialog against a fake phone (its settings and host-command
// channels), a fake service for the model list and a scripted console: what
// it shows of the answers, the command of each choice, the checks before
// sending, and the restart that follows the phone's answer.
class TestProfileChange : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void beforeAnyAnswer();
    void modelList_data();
    void modelList();
    void modelsWithoutGoogleServices();
    void historyFromTheAnswer();
    void headShowsTheWholeIdentity();
    void identityAnswersOfTheWrongShape_data();
    void identityAnswersOfTheWrongShape();
    void radiosEnableTheirPart();
    void commandOfEachChoice_data();
    void commandOfEachChoice();
    void refusedBeforeAsking_data();
    void refusedBeforeAsking();
    void cancelSendsNothing();
    void failedChangeDoesNotRestart();
    void answerAfterTheDialogClosed();
    void configAnswerAfterTheDialogClosed();
    void thousandsOfModels();

private:
    // The lines the phone's host received, in order.
    QStringList hostLines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_hostLines;
    }
    void setIdentities(const QJsonObject &identities)
    {
        QMutexLocker lock(&m_mutex);
        m_identities = QJsonDocument(QJsonObject{{"result", identities}}).toJson(QJsonDocument::Compact);
    }
    void setModels(const QJsonArray &models, int rc = 0)
    {
        m_web.setReply(QStringLiteral("/service.php"), FakeHttpReply::rawJson(
            QJsonDocument(QJsonObject{{"rc", rc}, {"data", models}}).toJson(QJsonDocument::Compact)));
    }
    // A dialog whose model list and identities have arrived.
    std::unique_ptr<ChangeProfileDialog> loadedDialog()
    {
        auto dialog = std::make_unique<ChangeProfileDialog>(nullptr);
        // The list puts its models before "Customize" once it came.
        const bool loaded = QTest::qWaitFor(
            [&dialog] { return dialog->modelCombo()->count() > 1 && dialog->loadingOverlay()->isHidden(); },
            TestWaits::reply);
        return loaded ? std::move(dialog) : nullptr;
    }
    // Confirms the change and waits for the window's end.
    void confirmAndClose(ChangeProfileDialog *dialog, QSignalSpy *closed)
    {
        MessageBoxAnswerer answer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
        dialog->confirmButton()->click();
        QCOMPARE(answer.answered(), 1);
        QVERIFY(!dialog->confirmButton()->isEnabled());
        QVERIFY(closed->wait(TestWaits::reply));
        QVERIFY(dialog->confirmButton()->isEnabled());
    }

    static QJsonObject identity(const QString &name)
    {
        return QJsonObject{{"display_name", name}, {"imei", "imei-" + name}, {"android_id", "id-" + name}};
    }
    static QJsonArray threeModels()
    {
        QJsonArray models;
        for (const char *name : {"A", "B", "C"})
            models.append(QJsonObject{{"displayname", name},     {"brand", QStringLiteral("Brand%1").arg(name)},
                                      {"model", "M" + QString(name)}, {"board", "board" + QString(name)},
                                      {"hardware", "hw" + QString(name)}, {"gms", "1"}});
        return models;
    }

    std::unique_ptr<PhoneChannelFixture> m_phone;
    std::unique_ptr<PhoneResponder> m_responder;
    std::unique_ptr<ScriptedConsole> m_console;
    FakeHttpServer m_web;
    mutable QMutex m_mutex;
    QStringList m_hostLines;
    QByteArray m_identities;
    // Held by a test to keep the phone from answering the change.
    QSemaphore m_changeGate;
    bool m_gateChange = false;
};

void TestProfileChange::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    gHostAddress = m_web.baseUrl().toString();
    gHostApiVersion.clear();
    // The services live for the process, as in the window.
    for (ChannelServiceThread *service :
         QList<ChannelServiceThread *>{ConfigService::getInstance(), HostCmdService::getInstance()})
        service->startService();
}

void TestProfileChange::cleanupTestCase()
{
    for (ChannelServiceThread *service :
         QList<ChannelServiceThread *>{HostCmdService::getInstance(), ConfigService::getInstance()}) {
        service->stopService();
        QVERIFY(service->wait(TestWaits::reply));
    }
    gHostAddress.clear();
}

void TestProfileChange::init()
{
    m_phone = std::make_unique<PhoneChannelFixture>();
    FakePhoneAgent::Script script;
    script.answer = FakePhoneAgent::Script::Stall;
    m_phone->agent->setScript(script);
    {
        QMutexLocker lock(&m_mutex);
        m_hostLines.clear();
        m_gateChange = false;
    }
    setIdentities(QJsonObject{{"config_0", identity("Now")}, {"config_1", identity("One")},
                              {"config_2", identity("Two")}, {"config_3", identity("Three")},
                              {"config_4", identity("Four")}});
    setModels(threeModels());
    m_responder = std::make_unique<PhoneResponder>(m_phone->agent.get(), [this](const QByteArray &line) {
        if (line.startsWith('{')) {
            QMutexLocker lock(&m_mutex);
            return m_identities;
        }
        bool gate = false;
        {
            QMutexLocker lock(&m_mutex);
            m_hostLines << QString::fromUtf8(line);
            gate = m_gateChange && line.startsWith("change_profile");
        }
        if (gate)
            m_changeGate.tryAcquire(1, TestWaits::reply);
        return QByteArray("ok\n");
    });
    m_console = std::make_unique<ScriptedConsole>();
}

void TestProfileChange::cleanup()
{
    m_changeGate.release(10);
    // Answers still on their way find no dialog.
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents();
    m_responder.reset();
    m_console.reset();
    m_phone.reset();
    m_changeGate.acquire(m_changeGate.available());
}

void TestProfileChange::beforeAnyAnswer()
{
    m_web.setReply(QStringLiteral("/service.php"), FakeHttpReply::stalled());
    setIdentities(QJsonObject());
    {
        QMutexLocker lock(&m_mutex);
        m_identities.clear(); // the phone stays silent
    }
    ChangeProfileDialog dialog(nullptr);
    QCOMPARE(dialog.modelCombo()->count(), 1);
    QCOMPARE(dialog.modelCombo()->itemText(0), QStringLiteral("Lb_Customize"));
    QVERIFY(!dialog.brandEdit()->isHidden());
    QVERIFY(!dialog.modelEdit()->isHidden());
    QVERIFY(!dialog.modelRow()->isEnabled());
    QVERIFY(dialog.randomRadio()->isChecked());
    QVERIFY(!dialog.loadingOverlay()->isHidden());
    QCOMPARE(dialog.headLabel(0)->text(), QStringLiteral("Lb_CurrentDisplayName"));
    // No history yet: choosing it tells the user instead of sending.
    QVERIFY(dialog.historyRadio()->isEnabled());
    dialog.historyRadio()->click();
    MessageBoxAnswerer answer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    dialog.confirmButton()->click();
    QCOMPARE(answer.texts(0).join(' ').contains(QStringLiteral("Tips_PleaseSelectHistoryRecord")), true);
    QVERIFY(hostLines().isEmpty());
}

void TestProfileChange::modelList_data()
{
    QTest::addColumn<FakeHttpReply>("reply");
    QTest::addColumn<QStringList>("entries");
    const QStringList listed{"A", "B", "C", "Lb_Customize"};
    const QStringList customizeOnly{"Lb_Customize"};
    QTest::newRow("three") << FakeHttpReply::rawJson(
        QJsonDocument(QJsonObject{{"rc", 0}, {"data", threeModels()}}).toJson()) << listed;
    QTest::newRow("refused") << FakeHttpReply::rawJson(
        QJsonDocument(QJsonObject{{"rc", 3}, {"data", threeModels()}}).toJson()) << customizeOnly;
    QTest::newRow("not json") << FakeHttpReply::text("<html>busy</html>", "text/html") << customizeOnly;
    QTest::newRow("data no array") << FakeHttpReply::rawJson(R"({"rc":0,"data":{"displayname":"A"}})")
                                   << customizeOnly;
    QTest::newRow("server error") << FakeHttpReply::empty(500) << customizeOnly;
    QTest::newRow("empty") << FakeHttpReply::empty() << customizeOnly;
}

void TestProfileChange::modelList()
{
    QFETCH(FakeHttpReply, reply);
    QFETCH(QStringList, entries);
    m_web.setReply(QStringLiteral("/service.php"), reply);
    ChangeProfileDialog dialog(nullptr);
    // The request ends, and its thread with it, once the answer was read.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.findChild<NetworkAccessManagerThread *>(), TestWaits::reply);
    QCOMPARE(dialog.modelCombo()->count(), entries.size());
    QStringList shown;
    for (int i = 0; i < dialog.modelCombo()->count(); ++i)
        shown << dialog.modelCombo()->itemText(i);
    QCOMPARE(shown, entries);
    QCOMPARE(dialog.modelCombo()->currentIndex(), 0);
    QCOMPARE(dialog.brandEdit()->isHidden(), entries.size() > 1);
    const FakeHttpRequest request = m_web.lastRequest(QStringLiteral("/service.php"));
    QCOMPARE(request.query.value(QStringLiteral("action")).toString(), QStringLiteral("getDeviceModel"));
    QCOMPARE(request.query.size(), 1);
}

void TestProfileChange::modelsWithoutGoogleServices()
{
    QJsonArray models = threeModels();
    QJsonObject second = models.at(1).toObject();
    second.insert("gms", "0");
    models.replace(1, second);
    const QByteArray body = QJsonDocument(QJsonObject{{"rc", 0}, {"data", models}}).toJson();
    const auto names = [](const QList<QVariantMap> &list) {
        QStringList out;
        for (const QVariantMap &model : list)
            out << model.value("displayname").toString();
        return out;
    };
    QCOMPARE(names(ChangeProfileDialog::readDeviceModels(body, false)), (QStringList{"A", "B", "C"}));
    QCOMPARE(names(ChangeProfileDialog::readDeviceModels(body, true)), (QStringList{"A", "C"}));
    const QVariantMap first = ChangeProfileDialog::readDeviceModels(body, true).first();
    QCOMPARE(first.value("hardware").toString(), QStringLiteral("hwA"));
    QCOMPARE(first.size(), 6);
}

void TestProfileChange::historyFromTheAnswer()
{
    const auto dialog = loadedDialog();
    QVERIFY(dialog);
    QTableWidget *table = dialog->historyTable();
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(table->item(2, 1)->text(), QStringLiteral("Three"));
    QCOMPARE(table->item(2, 2)->text(), QStringLiteral("imei-Three"));
    QCOMPARE(table->item(2, 3)->text(), QStringLiteral("id-Three"));
    QCOMPARE(dialog->record(0)->m_displayName, QStringLiteral("Now"));
    QCOMPARE(dialog->record(0)->m_state, int(ProfileRecord::Present));
    QCOMPARE(dialog->record(5)->m_state, int(ProfileRecord::Missing));
    // Row 0 is chosen; choosing another moves the mark, which the user cannot set.
    const auto marked = [table] {
        QList<int> rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 0)->checkState() == Qt::Checked)
                rows << row;
        }
        return rows;
    };
    QCOMPARE(marked(), QList<int>{0});
    QVERIFY(!(table->item(0, 0)->flags() & Qt::ItemIsUserCheckable));
    table->selectRow(2);
    QCOMPARE(marked(), QList<int>{2});
    // Cells follow the mode.
    QVERIFY(!(table->item(1, 1)->flags() & Qt::ItemIsEnabled));
    dialog->historyRadio()->click();
    QVERIFY(table->item(1, 1)->flags() & Qt::ItemIsEnabled);
}

// Identities as long as real ones, in English: each head label shows its
// whole text inside the dialog's margins (wrapped onto its second line when
// its share of the row is too narrow), never cut at its right edge.
void TestProfileChange::headShowsTheWholeIdentity()
{
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(&english);
    setIdentities(QJsonObject{{"config_0", QJsonObject{{"display_name", "Model X9 Pro Max 5G"},
                                                      {"imei", "864215039876512"},
                                                      {"android_id", "8d0b9d6b5d4b3d2b"}}}});
    const auto dialog = loadedDialog();
    QCoreApplication::removeTranslator(&english);
    QVERIFY(dialog);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCOMPARE(dialog->headLabel(2)->text(), QStringLiteral("Android ID: 8d0b9d6b5d4b3d2b"));
    for (int i = 0; i < 3; ++i) {
        QLabel *label = dialog->headLabel(i);
        const QRect box = label->contentsRect();
        QVERIFY2(label->mapTo(dialog.get(), box.topRight()).x() < dialog->width() - 40, qPrintable(label->text()));
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, box.width(), 1000),
                                                               label->wordWrap() ? Qt::TextWordWrap : 0,
                                                               label->text());
        QVERIFY2(needed.width() <= box.width() && needed.height() <= box.height(),
                 qPrintable(QStringLiteral("%1: %2x%3 in %4x%5").arg(label->text()).arg(needed.width())
                                .arg(needed.height()).arg(box.width()).arg(box.height())));
    }
}

void TestProfileChange::identityAnswersOfTheWrongShape_data()
{
    QTest::addColumn<QJsonValue>("result");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("historyOffered");
    QTest::newRow("only the current") << QJsonValue(QJsonObject{{"config_0", identity("Now")}}) << 0 << false;
    QTest::newRow("not an object") << QJsonValue(QJsonArray{1, 2}) << 0 << false;
    QTest::newRow("text") << QJsonValue(QStringLiteral("config_1")) << 0 << false;
    QTest::newRow("members of other kinds")
        << QJsonValue(QJsonObject{{"config_1", 5},
                                  {"config_2", QJsonObject{{"display_name", 7}, {"imei", "i"}}},
                                  {"config_21", identity("Beyond")}})
        << 1 << true;
}

void TestProfileChange::identityAnswersOfTheWrongShape()
{
    QFETCH(QJsonValue, result);
    QFETCH(int, rows);
    QFETCH(bool, historyOffered);
    {
        QMutexLocker lock(&m_mutex);
        m_identities = QJsonDocument(QJsonObject{{"result", result}}).toJson(QJsonDocument::Compact);
    }
    ChangeProfileDialog dialog(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.loadingOverlay()->isHidden(), TestWaits::reply);
    QCOMPARE(dialog.historyTable()->rowCount(), rows);
    QCOMPARE(dialog.historyRadio()->isEnabled(), historyOffered);
    if (rows == 1)
        QCOMPARE(dialog.historyTable()->item(0, 1)->text(), QString());
}

void TestProfileChange::radiosEnableTheirPart()
{
    const auto dialog = loadedDialog();
    QVERIFY(dialog);
    QTableWidget *table = dialog->historyTable();
    const auto cellsEnabled = [table] { return bool(table->item(0, 1)->flags() & Qt::ItemIsEnabled); };
    dialog->modelRadio()->click();
    QVERIFY(dialog->modelRow()->isEnabled());
    QVERIFY(!cellsEnabled());
    dialog->historyRadio()->click();
    QVERIFY(!dialog->modelRow()->isEnabled());
    QVERIFY(cellsEnabled());
    dialog->randomRadio()->click();
    QVERIFY(!dialog->modelRow()->isEnabled());
    QVERIFY(!cellsEnabled());
}

void TestProfileChange::commandOfEachChoice_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("command");
    QTest::newRow("random") << "random" << QString() << "change_profile";
    QTest::newRow("history row of slot 3") << "history" << "2" << "change_profile 3";
    QTest::newRow("listed model") << "model" << "B" << "change_profile_ex B::BrandB::MB::boardB::hwB";
    QTest::newRow("typed model") << "model" << "B-1.x::M_1" << "change_profile_ex B-1.x-M_1::B-1.x::M_1";
}

void TestProfileChange::commandOfEachChoice()
{
    QFETCH(QString, mode);
    QFETCH(QString, choice);
    QFETCH(QString, command);
    const auto dialog = loadedDialog();
    QVERIFY(dialog);
    if (mode == QLatin1String("history")) {
        dialog->historyRadio()->click();
        dialog->historyTable()->selectRow(choice.toInt());
    } else if (mode == QLatin1String("model")) {
        dialog->modelRadio()->click();
        if (choice.contains(QLatin1String("::"))) {
            dialog->modelCombo()->setCurrentIndex(dialog->modelCombo()->count() - 1);
            QVERIFY(!dialog->brandEdit()->isHidden());
            dialog->brandEdit()->setText(choice.section("::", 0, 0));
            dialog->modelEdit()->setText(choice.section("::", 1, 1));
        } else {
            dialog->modelCombo()->setCurrentText(choice);
            QVERIFY(dialog->brandEdit()->isHidden());
        }
    }
    QSignalSpy closed(dialog.get(), &ChangeProfileDialog::sigCloseApp);
    confirmAndClose(dialog.get(), &closed);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(hostLines(), (QStringList{command, "reboot"}));
    QCOMPARE(m_console->asked(), QStringList{"host##abcdefgh##restart##0"});
}

void TestProfileChange::refusedBeforeAsking_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("tip");
    QTest::newRow("no brand") << "" << "M1" << "Tips_ParameterCanNotEmpty";
    QTest::newRow("no model") << "B" << "" << "Tips_ParameterCanNotEmpty";
    QTest::newRow("second command") << "B;reboot" << "M1" << "Tips_ProfileValueRefused";
    QTest::newRow("separator") << "B" << "M::x" << "Tips_ProfileValueRefused";
    QTest::newRow("blank") << "B" << "M 1" << "Tips_ProfileValueRefused";
    QTest::newRow("percent") << "B%s" << "M1" << "Tips_ProfileValueRefused";
    QTest::newRow("too long") << QString(2100, QLatin1Char('b')) << "M1" << "Tips_ProfileValueRefused";
}

void TestProfileChange::refusedBeforeAsking()
{
    QFETCH(QString, brand);
    QFETCH(QString, model);
    QFETCH(QString, tip);
    const auto dialog = loadedDialog();
    QVERIFY(dialog);
    dialog->modelRadio()->click();
    dialog->modelCombo()->setCurrentIndex(dialog->modelCombo()->count() - 1);
    dialog->brandEdit()->setText(brand);
    dialog->modelEdit()->setText(model);
    MessageBoxAnswerer answer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    dialog->confirmButton()->click();
    QCOMPARE(answer.answered(), 1);
    QVERIFY(answer.texts(0).contains(tip));
    QVERIFY(dialog->confirmButton()->isEnabled());
    QTest::qWait(50);
    QVERIFY(hostLines().isEmpty());
}

void TestProfileChange::cancelSendsNothing()
{
    const auto dialog = loadedDialog();
    QVERIFY(dialog);
    MessageBoxAnswerer answer({MessageBoxAnswerer::press(QStringLiteral("Btn_Cancel"))});
    dialog->confirmButton()->click();
    QCOMPARE(answer.answered(), 1);
    QVERIFY(answer.texts(0).contains(QStringLiteral("Tips_AreYouSureToNewPhoneForThisDevice")));
    QVERIFY(dialog->confirmButton()->isEnabled());
    QTest::qWait(50);
    QVERIFY(hostLines().isEmpty());
}

void TestProfileChange::failedChangeDoesNotRestart()
{
    const auto dialog = loadedDialog();
    QVERIFY(dialog);
    // The host-command channel is refused from now on.
    m_phone->info->port = FakePhoneAgent::refusingPort();
    QSignalSpy closed(dialog.get(), &ChangeProfileDialog::sigCloseApp);
    MessageBoxAnswerer answer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK")),
                               MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    dialog->confirmButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(answer.answered(), 2, TestWaits::reply);
    QVERIFY(answer.texts(1).contains(QStringLiteral("Tips_ChangeProfileFailed")));
    QVERIFY(dialog->confirmButton()->isEnabled());
    QVERIFY(closed.isEmpty());
    QVERIFY(m_console->asked().isEmpty());
    QVERIFY(hostLines().isEmpty());
}

void TestProfileChange::answerAfterTheDialogClosed()
{
    auto dialog = loadedDialog();
    QVERIFY(dialog);
    {
        QMutexLocker lock(&m_mutex);
        m_gateChange = true;
    }
    MessageBoxAnswerer answer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    dialog->confirmButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(hostLines().size(), 1, TestWaits::reply);
    dialog.reset();
    m_changeGate.release();
    // The phone took the change: it restarts and the console hears of it.
    QTRY_COMPARE_WITH_TIMEOUT(hostLines(), (QStringList{"change_profile", "reboot"}), TestWaits::reply);
    QTRY_COMPARE_WITH_TIMEOUT(m_console->asked(), QStringList{"host##abcdefgh##restart##0"}, TestWaits::reply);
}

void TestProfileChange::configAnswerAfterTheDialogClosed()
{
    // Dialogs come and go while their answers arrive; a later one still gets its own.
    for (int i = 0; i < 5; ++i)
        ChangeProfileDialog gone(nullptr);
    const auto dialog = loadedDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->historyTable()->rowCount(), 4);
    QTest::qWait(100);
    QCOMPARE(dialog->historyTable()->rowCount(), 4);
}

void TestProfileChange::thousandsOfModels()
{
    QJsonArray models;
    for (int i = 0; i < 5000; ++i)
        models.append(QJsonObject{{"displayname", QStringLiteral("Model-%1").arg(i)}, {"brand", "B"},
                                  {"model", "M"}, {"board", "b"}, {"hardware", "h"}, {"gms", "1"}});
    setModels(models);
    const auto dialog = loadedDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->modelCombo()->count(), 5001);
    QCOMPARE(dialog->modelCombo()->itemText(4999), QStringLiteral("Model-4999"));
    dialog->show();
    dialog->modelRadio()->click();
    dialog->modelCombo()->showPopup();
    dialog->modelCombo()->hidePopup();
    dialog->modelCombo()->setCurrentIndex(4321);
    QCOMPARE(dialog->modelCombo()->currentData().toMap().value("displayname").toString(), QStringLiteral("Model-4321"));
}

QTEST_MAIN(TestProfileChange)
#include "tst_profilechange.moc"
