#pragma once

#include "devod_global.h"
#include "scripts/RecordData.h"
#include "widgets/RodeBaseDialog.h"

#include <QList>
#include <QStringList>

#include <functional>

class QCheckBox;
class QListView;
class QPushButton;
class QStandardItemModel;

// Copies chosen scripts of the library into a local folder: one check-box
// row per script, select all, then a folder. The result is told once every
// transfer has ended, per file.
class DEVOD_EXPORT ScriptExportDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    // Asks for a folder; empty when cancelled.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &caption)>;

    explicit ScriptExportDialog(QWidget *parent);

    // Clears the choice, fills the list from the library and runs modally.
    int openExport();
    void reloadScripts();
    void addScriptItem(const RecordData &script);
    void setFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }
    // Waits at most this long without news from a transfer.
    void setIdleTimeout(int ms) { m_idleMs = ms; }
    // Fetches every script into folder and waits for the transfers; the
    // names that did not arrive go to failed. True when all arrived.
    bool exportScripts(const QString &folder, const QList<RecordData> &scripts, QStringList *failed);

    QStringList selectedNames() const { return m_selected; }
    QCheckBox *selectAllBox() const { return m_selectAll; }
    QPushButton *okButton() const { return m_okButton; }
    QListView *listView() const { return m_listView; }

signals:
    void sig_selectAll(bool bSelectAll);

public slots:
    void onExportScripts();
    void onUpdateSelectedScript(QString name, bool bSelected);

private:
    QList<RecordData> m_scripts;
    QListView *m_listView = nullptr;
    QStandardItemModel *m_model = nullptr;
    QPushButton *m_okButton = nullptr;
    QCheckBox *m_selectAll = nullptr;
    QStringList m_selected;
    FolderChooser m_folderChooser;
    int m_idleMs;
};
