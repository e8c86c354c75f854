/*
 * Declares the window that stands between the user, the shared recorder and the script library.
 * Clicks arrive in the public slots, which can also be called from outside the window; answers
 * come back through slotUpdateTitle, slotPlayEnd and onRunningScriptQueried. As a ScriptRowHost it
 * is also asked by its rows before they play or delete. What it wants changed in the phone
 * window's text goes out as signals, so it needs no knowledge of how that text is shown.
 */
#pragma once

#include "scripts/RecordData.h"
#include "scripts/ScriptRowHost.h"
#include "widgets/RodeBaseDialog.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class InputRecordListView;
class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class ScriptCombineDialog;
class ScriptExportDialog;
class ShortCutEdit;

// Whether the recorder gets out of the way while it records or plays
// (config.ini, read anew at every use).
bool isRecorderMiniMode();

// The phone window's operation recorder: records into a new script (start,
// pause, resume, stop), lists the phone's scripts (play, rename, settings,
// delete), imports, exports and combines them, and holds the recorder's
// three hot keys. Closing only hides it.
class InputRecordDialog : public RodeBaseDialog, public ScriptRowHost
{
    Q_OBJECT
public:
    // Asks for files to open; empty when cancelled.
    using FilesChooser = std::function<QStringList(QWidget *parent, const QString &caption, const QString &filter)>;

    // The parent should be the phone window: mini mode looks for an InputHost there and does
    // without the busy check and the play bar if it finds none.
    explicit InputRecordDialog(QWidget *parent);
    ~InputRecordDialog() override;

    // Reads the script list from the phone again and shows the window.
    void reloadAndShow();
    // Queues every file for the library; false when one was refused.
    bool importScripts(const QStringList &files);
    // Takes an InputRecord::Status; the playing values leave the buttons unchanged.
    void setRecordButtons(int state);
    void updateWindowText();
    void loadShortcutTexts();
    // Takes the name the phone reports as running, empty for none; it may change the recorder's
    // status as well as the window.
    void onRunningScriptQueried(const QString &name);
    // Replaces the file dialog used by the import, so that it can run without a user; null makes
    // every import end as if cancelled.
    void setFilesChooser(FilesChooser chooser) { m_filesChooser = std::move(chooser); }

    bool beginScriptPlay(InputRecordItemWidget *row) override;
    QString scriptDeleteRefusal() const override;

    InputRecordListView *scriptList() const { return m_scriptList; }
    QPushButton *startButton() const { return m_startButton; }
    QPushButton *pauseButton() const { return m_pauseButton; }
    QPushButton *stopButton() const { return m_stopButton; }
    QPushButton *combineButton() const { return m_combineButton; }
    QPushButton *importButton() const { return m_importButton; }
    QPushButton *exportButton() const { return m_exportButton; }
    QToolButton *settingButton() const { return m_settingButton; }
    QCheckBox *miniModeBox() const { return m_miniModeBox; }
    QLabel *tipLabel() const { return m_tipLabel; }
    RodeBaseDialog *hotKeySheet() const { return m_hotKeySheet; }
    ShortCutEdit *startEdit() const { return m_startEdit; }
    ShortCutEdit *pauseEdit() const { return m_pauseEdit; }
    ShortCutEdit *stopEdit() const { return m_stopEdit; }
    QPushButton *sheetOkButton() const { return m_okButton; }
    QPushButton *sheetCancelButton() const { return m_cancelButton; }
    // Null until the export button has been used once.
    ScriptExportDialog *exportDialog() const { return m_exportDialog; }
    // Null until the combine button has been used once.
    ScriptCombineDialog *combineDialog() const { return m_combineDialog; }
    QList<RecordData> recordList() const { return m_recordList; }
    QString frameTitle() const;

signals:
    // Sent after OK in the hot key sheet, once all three keys are saved.
    void sigUpdateShortcut();
    void inputRecordClosed();
    // Asks for text to be added to the phone window's own; restoreWindowText takes it off again.
    void appendWindowText(QString appendText);
    void restoreWindowText();
    void showTitleBarButtons();

public slots:
    // These three press the matching button and do nothing while it is hidden or disabled.
    void onbtnClickStart();
    void onbtnClickStop();
    void onbtnClickPause();
    void onStartButtonClicked();
    void onPauseButtonClicked();
    void onStopButtonClicked();
    void slotUpdateTitle(int playMode);
    void slotPlayEnd(RecordData data);
    // Called through the message center by its name as a string, so it has to remain a slot with
    // this signature.
    QVariant runScriptByName(QVariant *arg);
    void reject() override;
    void onExportButtonClicked();
    void onImportButtonClicked();
    void onRemoveItem(RecordData data);
    void onPlayRepeatClicked(RecordData &data);
    void onUpdateScriptList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildWindow();
    void buildHotKeySheet();
    void onCombineClicked();
    void onSheetOk();
    void onSheetCancel();
    void showBox(const QString &title, const QString &text, int type);
    void setRecorderTitle(const QString &title);

    InputRecordListView *m_scriptList = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QPushButton *m_pauseButton = nullptr;
    QPushButton *m_combineButton = nullptr;
    QPushButton *m_importButton = nullptr;
    QPushButton *m_exportButton = nullptr;
    // The scripts behind the rows; it is passed along with m_scriptList whenever rows are refilled
    // or removed.
    QList<RecordData> m_recordList;
    QWidget *m_bottomRow = nullptr;
    ScriptExportDialog *m_exportDialog = nullptr;
    // The three edits live in the hot key sheet, but their texts also appear in the tips of the
    // record buttons.
    ShortCutEdit *m_startEdit = nullptr;
    ShortCutEdit *m_pauseEdit = nullptr;
    ShortCutEdit *m_stopEdit = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    ScriptCombineDialog *m_combineDialog = nullptr;
    QToolButton *m_settingButton = nullptr;
    QCheckBox *m_miniModeBox = nullptr;
    RodeBaseDialog *m_hotKeySheet = nullptr;
    QLabel *m_tipLabel = nullptr;
    FilesChooser m_filesChooser;
    // A copy of the frame's title, kept in step by setRecorderTitle.
    QString m_title;
};
