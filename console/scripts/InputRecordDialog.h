#pragma once

#include "scripts/RecordData.h"
#include "scripts/ScriptRowHost.h"
#include "widgets/RodeBaseDialog.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>

class DeliveryTally;
class InputRecordListView;
class ItemInfo;
class QPushButton;
class ScriptCombineDialog;
class ScriptExportDialog;
class ScriptImport;

// The console's script manager: the library's scripts, each played or
// stopped on the phones selected on the phone page; combining, export and
// import. Closing only hides it.
class InputRecordDialog : public RodeBaseDialog, public ScriptRowHost
{
    Q_OBJECT
public:
    // Asks for files to open; empty when cancelled.
    using FilesChooser = std::function<QStringList(QWidget *parent, const QString &caption, const QString &filter)>;
    // Shows a message box and tells whether its first button was chosen.
    using MessageShower = std::function<bool(QWidget *parent, const QString &title, const QString &text, int type,
                                             bool withCancel)>;

    explicit InputRecordDialog(QWidget *parent);
    ~InputRecordDialog() override;

    void setFilesChooser(FilesChooser chooser) { m_filesChooser = std::move(chooser); }
    void setMessageShower(MessageShower shower);

    // Selected phones that cannot run scripts: the phone's or its package's
    // script bit is clear (a package not in the list counts as clear).
    static int unsupportedCount(const QList<ItemInfo *> &phones);

    bool beginScriptPlay(InputRecordItemWidget *row) override;
    QString scriptDeleteRefusal() const override { return QString(); }
    bool rowsHaveStopButton() const override { return true; }
    void stopScriptFromRow(InputRecordItemWidget *row) override;

    InputRecordListView *scriptList() const { return m_scriptList; }
    QPushButton *stopAllButton() const { return m_stopAllButton; }
    QPushButton *combineButton() const { return m_combineButton; }
    QPushButton *importButton() const { return m_importButton; }
    QPushButton *exportButton() const { return m_exportButton; }
    ScriptCombineDialog *combineDialog() const { return m_combineDialog; }
    ScriptExportDialog *exportDialog() const { return m_exportDialog; }
    ScriptImport *import() const { return m_import; }
    QList<RecordData> recordList() const { return m_recordList; }

public slots:
    QVariant runScriptByName(QVariant *arg);
    void onPlayStopClicked();
    void onPlayRepeatClicked(RecordData &data);
    void onRemoveItem(RecordData data);
    void onUpdateScriptList();
    void onImportButtonClicked();
    void onExportButtonClicked();
    void onCombineClicked();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    void onImportFinished();
    // How a play went: a tip when it reached every phone, a box when it
    // missed one or there was none to play on.
    void showPlayOutcome(const DeliveryTally &runs);
    bool showMessage(const QString &title, const QString &text, int type, bool withCancel = false);

    InputRecordListView *m_scriptList = nullptr;
    QPushButton *m_stopAllButton = nullptr;
    QPushButton *m_combineButton = nullptr;
    QPushButton *m_importButton = nullptr;
    QPushButton *m_exportButton = nullptr;
    ScriptCombineDialog *m_combineDialog = nullptr;
    ScriptExportDialog *m_exportDialog = nullptr;
    ScriptImport *m_import = nullptr;
    QList<RecordData> m_recordList;
    FilesChooser m_filesChooser;
    MessageShower m_messageShower;
};
