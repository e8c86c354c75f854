/*
 * Lets the user tick scripts and downloads the ticked ones into a folder. openExport() resets the
 * choice, rebuilds the rows from the script manager and runs the dialog; each row reports its
 * state by name to onUpdateSelectedScript(), which keeps m_selected and the select-all box in
 * step. onExportScripts() turns the names back into records in list order, asks for a folder and
 * calls exportScripts(), which waits in a nested event loop until the batch has ended. The dialog
 * then tells the result and closes.
 */
#include "scripts/ScriptExportDialog.h"

#include "util/DisplayScale.h"
#include "scripts/ScriptDownloadBatch.h"
#include "scripts/ScriptFilesManager.h"
#include "scripts/ScriptItemWidget.h"
#include "scripts/ScriptNames.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/FileDialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// The chooser used unless setFolderChooser() puts another in its place; then this file dialog does
// not open.
QString chooseFolder(QWidget *parent, const QString &caption)
{
    return FileDialogs::existingDirectory(parent, caption, QString(), QFileDialog::ShowDirsOnly);
}

} // namespace

ScriptExportDialog::ScriptExportDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_SelectScriptBeExport"), 1)
    , m_folderChooser(chooseFolder)
    , m_idleMs(ScriptDownloadBatch::kDefaultIdleMs)
{
    setMinimumSize(scaledPixels(300), scaledPixels(300));
    m_listView = new QListView;
    m_listView->setObjectName(QStringLiteral("scriptListView"));
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setAutoScroll(true);
    m_model = new QStandardItemModel(this);
    m_listView->setModel(m_model);
    m_okButton = new QPushButton(tr("Btn_OK"));
    m_okButton->setObjectName(QStringLiteral("greenButton"));
    m_okButton->setFixedSize(scaledPixels(96), scaledPixels(30));
    m_selectAll = new QCheckBox(tr("Chk_SelectAll"));

    auto *bottom = new QHBoxLayout;
    const int s20 = scaledPixels(20);
    bottom->setContentsMargins(s20, s20, s20, s20);
    bottom->setSpacing(s20);
    bottom->addWidget(m_selectAll);
    bottom->addStretch();
    bottom->addWidget(m_okButton);
    auto *content = new QVBoxLayout(m_contentWidget);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_listView);
    content->addLayout(bottom);

    connect(m_okButton, &QPushButton::clicked, this, &ScriptExportDialog::onExportScripts);
    // clicked comes from the user's clicks, not from setChecked(). With toggled, unticking one row
    // would clear this box in onUpdateSelectedScript() and so tell the other rows to untick as
    // well.
    connect(m_selectAll, &QCheckBox::clicked, this, &ScriptExportDialog::sig_selectAll);
}

int ScriptExportDialog::openExport()
{
    // reloadScripts() leaves m_selected alone, so names from the last run would still count as
    // chosen.
    m_selected.clear();
    m_selectAll->setChecked(false);
    reloadScripts();
    return exec();
}

void ScriptExportDialog::reloadScripts()
{
    // A copy of the list at this moment: a later refresh in the manager changes neither the rows
    // nor the export until the next reload.
    m_scripts = ScriptFilesManager::getInstance()->scripts();
    m_model->clear();
    for (const RecordData &script : qAsConst(m_scripts))
        addScriptItem(script);
}

void ScriptExportDialog::addScriptItem(const RecordData &script)
{
    auto *row = new ScriptItemWidget(script.name, this);
    auto *item = new QStandardItem;
    item->setData(QVariant::fromValue(script), Qt::UserRole);
    m_model->appendRow(item);
    // The item must already be in the model, because the widget is attached by a valid index.
    m_listView->setIndexWidget(m_model->indexFromItem(item), row);
    connect(row, &ScriptItemWidget::sig_stateChanged, this,
            [this](const QString &name, int state) { onUpdateSelectedScript(name, state != 0); });
    // Select all does not fill m_selected itself; names enter it only through
    // onUpdateSelectedScript().
    connect(this, &ScriptExportDialog::sig_selectAll, row, &ScriptItemWidget::onSelectAllNotify);
}

void ScriptExportDialog::onUpdateSelectedScript(QString name, bool bSelected)
{
    if (bSelected) {
        if (!m_selected.contains(name))
            m_selected << name;
        // Looks up each listed script instead of comparing counts, so a selected name that is no
        // longer listed cannot stand in for an unticked one.
        const bool all = std::all_of(m_scripts.begin(), m_scripts.end(),
                                     [this](const RecordData &s) { return m_selected.contains(s.name); });
        m_selectAll->setChecked(all);
    } else {
        m_selected.removeAll(name);
        m_selectAll->setChecked(false);
    }
}

bool ScriptExportDialog::exportScripts(const QString &folder, const QList<RecordData> &scripts, QStringList *failed)
{
    QStringList names;
    for (const RecordData &script : scripts)
        names << script.name;
    ScriptDownloadBatch batch(folder);
    batch.setIdleTimeout(m_idleMs);
    // The answer is not needed: names that are refused, or all of them without a storage, appear
    // in failed().
    batch.start(ScriptFilesManager::getInstance()->storage(), names);
    batch.waitForEnd();
    if (failed)
        *failed = batch.failed();
    return batch.failed().isEmpty();
}

void ScriptExportDialog::onExportScripts()
{
    if (m_selected.isEmpty()) {
        RodeMsgBox box(tr("Tips_PlsSelectScript"), RodeMsgBox::Information, this);
        box.addButton(tr("Btn_OK"));
        box.exec();
        return;
    }
    QList<RecordData> chosen;
    for (const RecordData &script : qAsConst(m_scripts)) {
        if (m_selected.contains(script.name))
            chosen << script;
    }
    const QString folder = m_folderChooser ? m_folderChooser(this, tr("Title_ExportScript")) : QString();
    // No folder, or no chooser, counts as cancelled: the dialog stays open and keeps the ticks.
    if (folder.isEmpty())
        return;
    // Clicks still arrive while exportScripts() waits in its event loop, so the button is disabled
    // to keep a second export from starting inside the first. The rows stay usable, but chosen is
    // already a separate list.
    m_okButton->setEnabled(false);
    m_selectAll->setEnabled(false);
    QStringList failed;
    const bool ok = exportScripts(folder, chosen, &failed);
    m_okButton->setEnabled(true);
    m_selectAll->setEnabled(true);
    // One missing script is enough for the error box. The files that did arrive stay in the
    // folder, and only the failed names are listed.
    if (ok) {
        RodeMsgBox box(tr("Tips_ExportScriptSuccessfully"), RodeMsgBox::Information, this);
        box.addButton(tr("Btn_OK"));
        box.exec();
    } else {
        RodeMsgBox box(tr("Title_Error"), tr("Tips_FailedToExportScript") + QStringLiteral("<br>") + ScriptNames::messageLines(failed),
                       RodeMsgBox::Error, this);
        box.addButton(tr("Btn_OK"));
        box.exec();
    }
    close();
}
