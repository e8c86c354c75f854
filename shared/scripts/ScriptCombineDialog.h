#pragma once

#include "devod_global.h"
#include "scripts/RecordData.h"
#include "scripts/ScriptItemSettingWidget.h"
#include "widgets/RodeBaseDialog.h"

#include <QPointer>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class ScriptDstItemWidget;

// Builds a new script out of scripts of the library: the user adds scripts
// as steps and gives each its cycles, speed, interval and pause after it;
// Save fetches each base script once, writes the combined timeline and sends
// it into the library under the next free "my script" name.
class DEVOD_EXPORT ScriptCombineDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit ScriptCombineDialog(QWidget *parent);

    // Empties both lists and offers every script of the library.
    void reloadScriptList();
    void setWaiting(bool on);
    // Waits at most this long without news from a base script's transfer.
    void setIdleTimeout(int ms) { m_idleMs = ms; }

    QListWidget *sourceList() const { return m_sourceList; }
    QListWidget *stepList() const { return m_stepList; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    ScriptItemSettingWidget *openPanel() const { return m_panel; }
    QWidget *waitingOverlay() const { return m_waiting; }
    QLabel *waitingText() const { return m_waitingText; }
    // The steps from top to bottom, the panel's row passed over.
    QList<ScriptDstItemWidget *> steps() const;

signals:
    void sig_updateScriptList();
    void sig_downloadBaseScriptFinished();
    void sig_updateCombineText(QString strText);

public slots:
    void onSaveButtonClicked();
    void onAddScriptDstItem(RecordData data);
    void onDelScriptDstItem();
    void onOpenSettingDialog();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int rowOf(QWidget *widget) const;
    void openPanelUnder(int row);
    // The step above the panel takes its values.
    void commitPanel();
    void closePanel();
    void centreOverlay();
    void showFailure(const QString &text);
    void saveCombination();

    QLabel *m_sourceLabel = nullptr;
    QLabel *m_stepLabel = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QListWidget *m_sourceList = nullptr;
    QListWidget *m_stepList = nullptr;
    QPointer<ScriptItemSettingWidget> m_panel;
    QWidget *m_waiting = nullptr;
    QLabel *m_waitingText = nullptr;
    int m_idleMs;
};
