/*
 * Checks the dialogs that create and rename a key-mapping configuration: which names they propose,
 * which they refuse, and when the confirming button is enabled. Both receive the current name and
 * the full item list through setData(), and only the plain configuration rows in that list count
 * as taken names. Tests that confirm a name run the dialog modally through runWithName(), with a
 * MessageBoxAnswerer set up beforehand to close the warning. One fake editor serves all the tests.
 */
#include "FakeKeyMappingEditor.h"
#include "MessageBoxAnswerer.h"
#include "WidgetTestEnv.h"

#include "keymap/ChangeNameDialog.h"
#include "keymap/CreateConfigDialog.h"
#include "widgets/AppTexts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Kind 0 is a configuration and gets origin 0; the other kinds, the create row and the title
// letters, get origin 1.
DBItem row(int kind, const QString &name)
{
    DBItem item;
    item.rowKind = kind;
    item.name = name;
    item.origin = kind == 0 ? 0 : 1;
    return item;
}

QString text(const char *context, const char *key)
{
    return QCoreApplication::translate(context, key);
}

// Runs the dialog, typing the name and pressing the confirming button once it
// is up; gives the result.
int runWithName(QDialog &dialog, QLineEdit *edit, QPushButton *confirm, const QString &name)
{
    // exec() blocks, so the input is queued first and runs once the dialog's event loop starts.
    // Using the dialog as context drops a pending call if the dialog is destroyed.
    QTimer::singleShot(0, &dialog, [edit, confirm, name, &dialog]() {
        edit->setText(name);
        confirm->click();
        // A refused name leaves the dialog open; the test ends it.
        QTimer::singleShot(200, &dialog, [&dialog]() {
            if (dialog.isVisible())
                dialog.reject();
        });
    });
    return dialog.exec();
}

} // namespace

class TestConfigNameDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createProposals_data();
    void createProposals();
    void createListsConfigurationsOnly();
    void createRefusesTakenNames_data();
    void createRefusesTakenNames();
    void renameRefusesOtherNames_data();
    void renameRefusesOtherNames();
    void emptyNameCannotBeConfirmed();

private:
    FakeKeyMappingEditor m_editor;
};

void TestConfigNameDialogs::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    installTexts(qApp);
    KeyMappingEditor::setCurrent(&m_editor);
}

void TestConfigNameDialogs::createProposals_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("source");  // the activated entry's data
    QTest::addColumn<QString>("proposed");

    const QString dup = QStringLiteral(" - ") + text("CreateConfigDialog", "Tips_Duplicate");
    const QString mapping = text("CreateConfigDialog", "Btn_Mapping");
    // Copies are numbered from 1 at once, whereas the blank template first tries its bare name and
    // then goes on with _1 and _2.
    QTest::newRow("copy") << QStringList{"Game"} << "Game" << "Game" + dup + "1";
    QTest::newRow("copy, first taken") << QStringList{"Game", "Game" + dup + "1"} << "Game" << "Game" + dup + "2";
    QTest::newRow("blank, free") << QStringList{"Game"} << "" << mapping;
    QTest::newRow("blank, taken twice") << QStringList{mapping, mapping + "_1"} << "" << mapping + "_2";
    // An upper-case version of the name does not count as taken, so the comparison is
    // case-sensitive.
    QTest::newRow("case differs") << QStringList{mapping.toUpper()} << "" << mapping;
}

void TestConfigNameDialogs::createProposals()
{
    QFETCH(QStringList, names);
    QFETCH(QString, source);
    QFETCH(QString, proposed);
    CreateConfigDialog dialog;
    // The create row is included as in the real list; it must not affect the proposal.
    QList<DBItem> items{row(2, "New")};
    for (const QString &name : names)
        items << row(0, name);
    dialog.setData(QStringLiteral("Start"), items);
    // Until a source is picked, the name given to setData() stands and there is nothing to copy
    // from.
    QCOMPARE(dialog.configName(), QStringLiteral("Start"));
    QCOMPARE(dialog.copyFromName(), QString());
    const int index = dialog.sourceCombo()->findData(source, Qt::UserRole);
    QVERIFY(index >= 0);
    dialog.sourceCombo()->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
    // user, so the signal is sent by hand.
    emit dialog.sourceCombo()->activated(index);
    QCOMPARE(dialog.configName(), proposed);
    QCOMPARE(dialog.copyFromName(), source);
}

void TestConfigNameDialogs::createListsConfigurationsOnly()
{
    CreateConfigDialog dialog;
    dialog.setData(QStringLiteral("x"), {row(2, "New"), row(0, "Mine"), row(1, "A"), row(0, "Alpha")});
    QStringList entries;
    for (int i = 0; i < dialog.sourceCombo()->count(); ++i)
        entries << dialog.sourceCombo()->itemText(i);
    // The blank template leads, followed by the configurations in the order given: "Mine" stays
    // ahead of "Alpha", so nothing is sorted. The create row and the title letter are left out.
    QCOMPARE(entries, (QStringList{text("CreateConfigDialog", "Lb_Blank_Template"), "Mine", "Alpha"}));
}

void TestConfigNameDialogs::createRefusesTakenNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("taken") << "Mine" << false;
    QTest::newRow("other case") << "mine" << true;
    // "A" is in the list, but as a title row, and so does not block the name.
    QTest::newRow("a letter") << "A" << true;
    // Blanks are neither trimmed nor treated as an empty name.
    QTest::newRow("blanks") << "  " << true;
}

void TestConfigNameDialogs::createRefusesTakenNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    CreateConfigDialog dialog;
    dialog.setData(QStringLiteral("x"), {row(2, "New"), row(0, "Mine"), row(1, "A")});
    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(text("ConfigNameWarning", "Btn_OK"))});
    const int result = runWithName(dialog, dialog.nameEdit(), dialog.createButton(), name);
    QCOMPARE(result == QDialog::Accepted, accepted);
    QCOMPARE(answerer.answered(), accepted ? 0 : 1);
    // After a refusal the typed name is still in the field, so the user can correct it.
    if (!accepted) {
        QVERIFY(answerer.texts(0).contains(text("ConfigNameWarning", "Tips_KeyMappingConfilt")));
        QCOMPARE(dialog.configName(), name);
    }
}

void TestConfigNameDialogs::renameRefusesOtherNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    // The configuration's own name is in the list as well, but keeping it is no conflict.
    QTest::newRow("own name") << "Mine" << true;
    QTest::newRow("another's") << "Yours" << false;
    QTest::newRow("title letter") << "B" << true;
    QTest::newRow("new") << "Fresh" << true;
}

void TestConfigNameDialogs::renameRefusesOtherNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    ChangeNameDialog dialog;
    // One entry for each case in the data: the name being edited, another configuration, and a
    // title letter.
    dialog.setData(QStringLiteral("Mine"), {row(2, "New"), row(0, "Mine"), row(0, "Yours"), row(1, "B")});
    QCOMPARE(dialog.configName(), QStringLiteral("Mine"));
    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(text("ConfigNameWarning", "Btn_OK"))});
    const int result = runWithName(dialog, dialog.nameEdit(), dialog.saveButton(), name);
    QCOMPARE(result == QDialog::Accepted, accepted);
    QCOMPARE(answerer.answered(), accepted ? 0 : 1);
}

void TestConfigNameDialogs::emptyNameCannotBeConfirmed()
{
    CreateConfigDialog create;
    create.setData(QStringLiteral("x"), {});
    ChangeNameDialog rename;
    rename.setData(QStringLiteral("x"), {});
    // The same checks run on both dialogs. The pairs hold plain pointers into them, so both
    // dialogs have to outlive the loop.
    for (auto pair : {qMakePair(create.nameEdit(), create.createButton()), qMakePair(rename.nameEdit(), rename.saveButton())}) {
        QVERIFY(pair.second->isEnabled());
        pair.first->clear();
        // No event loop runs between clearing the field and this check, so the button has to
        // follow the text immediately.
        QVERIFY(!pair.second->isEnabled());
        pair.first->setText(QStringLiteral(" "));
        QVERIFY(pair.second->isEnabled());
    }
}

QTEST_MAIN(TestConfigNameDialogs)
#include "tst_confignamedialogs.moc"
