/*
 * Drives the export dialog over a fake storage and checks what the user sees and which files land
 * in a temporary target folder. init() fills the library singleton with three scripts and builds a
 * new dialog for each test; cleanup() takes the storage away from the singleton again. All tests
 * but the last do their work inside whileOpen(), which runs the dialog's own loop, and then look
 * at the recorded downloads and the folder. The last one calls exportScripts() directly with a
 * name that the list would not let through.
 */
#include "FakeScriptStorage.h"
#include "MessageBoxAnswerer.h"
#include "TempAppFolder.h"
#include "config/DevodGlobals.h"
#include "scripts/ScriptExportDialog.h"
#include "scripts/ScriptFilesManager.h"
#include "scripts/ScriptItemWidget.h"

#include <QCheckBox>
#include <QDir>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

// The export dialog: choosing scripts, then one file per script in the
// chosen folder, told once the transfers have ended.
class TestScriptExport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void selectionFollowsTheRowsAndSelectAll();
    void nothingChosenAsksForAChoice();
    void exportsOneFilePerScript();
    void failuresAreToldPerFile();
    void hostileNamesWriteNothingOutside();

private:
    // Runs the dialog and lets run work in it once it shows.
    void whileOpen(const std::function<void()> &run);
    QList<ScriptItemWidget *> rows() const;

    // The test object lives through the whole run, so init() replaces these members before each
    // test.
    std::unique_ptr<TempAppFolder> m_folder;
    std::shared_ptr<FakeScriptStorage> m_storage;
    std::unique_ptr<ScriptExportDialog> m_dialog;
    std::unique_ptr<QTemporaryDir> m_target;
};

// The list has to be set before loadFilesInfo(), which is what carries it into the library.
// Scripts a.mir, b.mir and c.mir become rows 0, 1 and 2 of the dialog.
void TestScriptExport::init()
{
    gScale = 1.0;
    m_folder = std::make_unique<TempAppFolder>();
    m_storage = std::make_shared<FakeScriptStorage>();
    m_storage->setList("a.mir###1###1\nb.mir###1###1\nc.mir###1###1\n");
    ScriptFilesManager::getInstance()->setStorage(m_storage);
    ScriptFilesManager::getInstance()->loadFilesInfo(false);
    m_dialog = std::make_unique<ScriptExportDialog>(nullptr);
    m_target = std::make_unique<QTemporaryDir>();
    // Stands in for asking the user. The path is read when the dialog asks, so the folder has to
    // exist by then.
    m_dialog->setFolderChooser([this](QWidget *, const QString &) { return m_target->path(); });
    // Kept short because failuresAreToldPerFile() has to sit through it once for a transfer that
    // does not end.
    m_dialog->setIdleTimeout(200);
}

// The dialog goes first, while the library still has its storage, and the library lets go of the
// storage before the folder is removed.
void TestScriptExport::cleanup()
{
    m_dialog.reset();
    ScriptFilesManager::getInstance()->setStorage(nullptr);
    m_folder.reset();
}

void TestScriptExport::whileOpen(const std::function<void()> &run)
{
    // A zero timer fires once an event loop runs, here the one inside openExport(). With the
    // dialog as context, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, m_dialog.get(), [this, run] {
        run();
        // A failed check inside run returns from that lambda alone, so control still gets here and
        // closes the dialog; otherwise openExport() would not return. After a successful export
        // the dialog has already closed itself.
        if (m_dialog->isVisible())
            m_dialog->reject();
    });
    m_dialog->openExport();
}

// Fetches the row widgets from the view in model order. The widgets belong to the dialog, and
// callers ask again after each reopening because the rows are made anew.
QList<ScriptItemWidget *> TestScriptExport::rows() const
{
    QList<ScriptItemWidget *> found;
    auto *model = qobject_cast<QStandardItemModel *>(m_dialog->listView()->model());
    for (int r = 0; r < model->rowCount(); ++r)
        found << qobject_cast<ScriptItemWidget *>(m_dialog->listView()->indexWidget(model->index(r, 0)));
    return found;
}

void TestScriptExport::selectionFollowsTheRowsAndSelectAll()
{
    whileOpen([this] {
        QCOMPARE(rows().size(), 3);
        for (ScriptItemWidget *row : rows())
            row->checkBox()->setChecked(true);
        // The box follows the rows: the third tick turns it on, and clearing b.mir turns it off
        // without touching the other two.
        QVERIFY(m_dialog->selectAllBox()->isChecked());
        rows().at(1)->checkBox()->setChecked(false);
        QVERIFY(!m_dialog->selectAllBox()->isChecked());
        QCOMPARE(m_dialog->selectedNames(), (QStringList{"a.mir", "c.mir"}));
        m_dialog->selectAllBox()->click();
        // Names come in the order they were chosen, not in row order: a.mir and c.mir were still
        // chosen, so b.mir is added behind them.
        QCOMPARE(m_dialog->selectedNames(), (QStringList{"a.mir", "c.mir", "b.mir"}));
        for (ScriptItemWidget *row : rows())
            QVERIFY(row->checkBox()->isChecked());
    });
    // Opened again: nothing chosen, the rows of the library as it is now.
    m_storage->setList("a.mir###1###1\n");
    // setList() changes just what the storage will answer; the library has to load again before
    // the dialog can show it.
    ScriptFilesManager::getInstance()->loadFilesInfo(false);
    whileOpen([this] {
        QCOMPARE(rows().size(), 1);
        QVERIFY(!rows().first()->checkBox()->isChecked());
        QVERIFY(!m_dialog->selectAllBox()->isChecked());
        QVERIFY(m_dialog->selectedNames().isEmpty());
    });
}

void TestScriptExport::nothingChosenAsksForAChoice()
{
    whileOpen([this] {
        // Has to exist before the click, because the message box opens and is answered inside
        // click().
        MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
        m_dialog->okButton()->click();
        QCOMPARE(answerer.answered(), 1);
        QVERIFY(answerer.texts(0).contains(QStringLiteral("Tips_PlsSelectScript")));
        // The dialog stays open after the hint, so the user can still choose.
        QVERIFY(m_dialog->isVisible());
    });
    QVERIFY(m_storage->downloads().isEmpty());
}

void TestScriptExport::exportsOneFilePerScript()
{
    // A piece that reads "finish" is data like any other.
    m_storage->setFile(QStringLiteral("a.mir"), {"1--VINPUT--x\n", "finish"});
    m_storage->setFile(QStringLiteral("c.mir"), {"2--CLIPBOARD--y\n"});
    // A file of the same name already lies in the target. The export has to replace its whole
    // content, which the last comparison of this test shows.
    QFile old(QDir(m_target->path()).filePath(QStringLiteral("c.mir")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older export\n");
    old.close();
    whileOpen([this] {
        rows().at(0)->checkBox()->setChecked(true);
        rows().at(2)->checkBox()->setChecked(true);
        MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
        m_dialog->okButton()->click();
        QCOMPARE(answerer.answered(), 1);
        QVERIFY(answerer.texts(0).contains(QStringLiteral("Tips_ExportScriptSuccessfully")));
        QVERIFY(!m_dialog->isVisible());
    });
    // The downloads run in the order of choice, and b.mir, which was not ticked, is not asked for.
    QCOMPARE(m_storage->downloads(), (QStringList{"a.mir", "c.mir"}));
    const QDir folder(m_target->path());
    QCOMPARE(folder.entryList(QDir::Files), (QStringList{"a.mir", "c.mir"}));
    QFile a(folder.filePath(QStringLiteral("a.mir")));
    QVERIFY(a.open(QIODevice::ReadOnly));
    // The two pieces are joined with nothing between or after them, so the file ends in "finish"
    // without a line feed.
    QCOMPARE(a.readAll(), QByteArray("1--VINPUT--x\nfinish"));
    QFile c(folder.filePath(QStringLiteral("c.mir")));
    QVERIFY(c.open(QIODevice::ReadOnly));
    QCOMPARE(c.readAll(), QByteArray("2--CLIPBOARD--y\n"));
}

// Gives the three scripts three different ends: a.mir arrives, b.mir is refused and c.mir is left
// waiting. One message at the end names the two that failed.
void TestScriptExport::failuresAreToldPerFile()
{
    m_storage->setFile(QStringLiteral("a.mir"), {"ok\n"});
    m_storage->setFileStatus(QStringLiteral("b.mir"), TransferStatus::Refused);
    // c.mir never ends: the quiet time-out gives it up.
    whileOpen([this] {
        m_dialog->selectAllBox()->click();
        MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
        // Returns after the last transfer has ended or timed out, so the answer can be counted on
        // the next line.
        m_dialog->okButton()->click();
        QCOMPARE(answerer.answered(), 1);
        const QString text = answerer.texts(0).join(QLatin1Char('\n'));
        QVERIFY2(text.contains(QStringLiteral("Tips_FailedToExportScript")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("b.mir")) && text.contains(QStringLiteral("c.mir")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("a.mir")));
    });
    // Neither failed transfer leaves an empty or partial file behind.
    QCOMPARE(QDir(m_target->path()).entryList(QDir::Files), QStringList{"a.mir"});
}

void TestScriptExport::hostileNamesWriteNothingOutside()
{
    QTemporaryDir outer;
    // The target lies one level down, so "../escape.mir" would land in outer, where the test can
    // look for it.
    const QString inner = QDir(outer.path()).filePath(QStringLiteral("inner"));
    QVERIFY(QDir().mkpath(inner));
    RecordData hostile;
    hostile.name = QStringLiteral("../escape.mir");
    // The storage could deliver this file, so the failure comes from the name and not from a
    // missing download.
    m_storage->setFile(hostile.name, {"bytes"});
    QStringList failed;
    QVERIFY(!m_dialog->exportScripts(inner, {hostile}, &failed));
    QCOMPARE(failed, QStringList{hostile.name});
    QVERIFY(m_storage->downloads().isEmpty());
    QVERIFY(!QFile::exists(QDir(outer.path()).filePath(QStringLiteral("escape.mir"))));
    // Hidden files are listed too, so that a leftover under a dotted name would also show.
    QVERIFY(QDir(inner).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_MAIN(TestScriptExport)
#include "tst_scriptexport.moc"
