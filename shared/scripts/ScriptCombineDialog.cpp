/*
 * Builds one script out of several. Scripts from the library fill the left list; adding one
 * appends a step on the right with its own copy of the settings. At most one settings panel is
 * open, as an extra row right under its step, and the step is found from that position. Saving
 * writes the panel back, downloads the scripts the steps use into a temporary folder, combines
 * them into a local file and queues its upload. The steps live in the list's widgets alone, so the
 * list is both the display and the data.
 */
#include "scripts/ScriptCombineDialog.h"

#include "scripts/ScriptCombiner.h"
#include "scripts/ScriptDownloadBatch.h"
#include "scripts/ScriptDstItemWidget.h"
#include "scripts/ScriptFilesManager.h"
#include "scripts/ScriptItemSettingWidget.h"
#include "scripts/ScriptNames.h"
#include "scripts/ScriptSrcItemWidget.h"
#include "util/DisplayScale.h"
#include "widgets/NoFocusFrameStyle.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RotateAnimLabel.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QListWidget *combineList(int width)
{
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("combineScriptListView"));
    list->setFixedSize(scaledPixels(width), scaledPixels(270));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    return list;
}

QLabel *combineTitle(const QString &text, int width)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFixedSize(scaledPixels(width), scaledPixels(20));
    return label;
}

} // namespace

ScriptCombineDialog::ScriptCombineDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_ScriptCombine"), 1)
    , m_idleMs(ScriptDownloadBatch::kDefaultIdleMs)
{
    setFixedSize(scaledPixels(530), scaledPixels(410));
    m_sourceLabel = combineTitle(tr("Tips_ScriptList"), 200);
    m_stepLabel = combineTitle(tr("Tips_ScriptAddedList"), 290);
    m_saveButton = new QPushButton(tr("Btn_Save"));
    m_saveButton->setObjectName(QStringLiteral("greenButton"));
    m_saveButton->setFixedSize(scaledPixels(96), scaledPixels(30));
    m_saveButton->setEnabled(false);
    m_cancelButton = new QPushButton(tr("Btn_Cancel"));
    m_cancelButton->setObjectName(QStringLiteral("normalButton"));
    m_cancelButton->setFixedSize(scaledPixels(96), scaledPixels(30));
    m_sourceList = combineList(200);
    m_stepList = combineList(290);
    auto *noFocus = new NoFocusFrameStyle;
    // setStyle does not take ownership, so the style is given the list as its parent.
    noFocus->setParent(m_stepList);
    m_stepList->setStyle(noFocus);

    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(scaledPixels(15), scaledPixels(20), scaledPixels(15), scaledPixels(20));
    auto *columns = new QHBoxLayout;
    columns->setSpacing(scaledPixels(10));
    for (const auto &column : {qMakePair(m_sourceLabel, m_sourceList), qMakePair(m_stepLabel, m_stepList)}) {
        auto *box = new QVBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        box->addWidget(column.first);
        box->addWidget(column.second);
        columns->addLayout(box);
    }
    layout->addLayout(columns);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(scaledPixels(4));
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    m_waiting = new QWidget(m_contentWidget);
    m_waiting->setObjectName(QStringLiteral("combineScriptListWaiting"));
    auto *waitingLayout = new QVBoxLayout(m_waiting);
    waitingLayout->setContentsMargins(scaledPixels(24), scaledPixels(12), scaledPixels(24), scaledPixels(12));
    auto *busy = new RotateAnimLabel(adjusteResourcePath(QStringLiteral(":/progress.png")), m_waiting);
    busy->startAnimation(50);
    m_waitingText = new QLabel;
    m_waitingText->setObjectName(QStringLiteral("combineScriptListWaitingText"));
    waitingLayout->addWidget(busy, 0, Qt::AlignCenter);
    waitingLayout->addWidget(m_waitingText, 0, Qt::AlignCenter);
    m_waiting->hide();

    connect(m_saveButton, &QPushButton::clicked, this, &ScriptCombineDialog::onSaveButtonClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &ScriptCombineDialog::reject);
    connect(this, &ScriptCombineDialog::sig_updateCombineText, m_waitingText, &QLabel::setText);
}

void ScriptCombineDialog::showEvent(QShowEvent *event)
{
    RodeBaseDialog::showEvent(event);
    // Starts afresh at every show: steps from an earlier opening are dropped.
    reloadScriptList();
    m_waiting->adjustSize();
    centreOverlay();
}

void ScriptCombineDialog::resizeEvent(QResizeEvent *event)
{
    RodeBaseDialog::resizeEvent(event);
    centreOverlay();
}

void ScriptCombineDialog::centreOverlay()
{
    if (!m_waiting)
        return;
    const QSize room = m_contentWidget->size();
    m_waiting->move((room.width() - m_waiting->width()) / 2, (room.height() - m_waiting->height()) / 2);
}

void ScriptCombineDialog::reloadScriptList()
{
    m_sourceList->clear();
    m_stepList->clear();
    // Clearing the step list also disposes of a panel sitting in it, so the pointer must not be
    // kept.
    m_panel = nullptr;
    m_saveButton->setEnabled(false);
    for (const RecordData &script : ScriptFilesManager::getInstance()->scripts()) {
        auto *row = new ScriptSrcItemWidget(script);
        auto *item = new QListWidgetItem(m_sourceList);
        item->setSizeHint(row->size());
        m_sourceList->setItemWidget(item, row);
        connect(row, &ScriptSrcItemWidget::sig_addScript, this, &ScriptCombineDialog::onAddScriptDstItem);
    }
}

void ScriptCombineDialog::setWaiting(bool on)
{
    if (on) {
        m_waiting->adjustSize();
        centreOverlay();
        m_waiting->show();
        m_waiting->raise();
    } else {
        m_waiting->hide();
    }
    m_saveButton->setEnabled(!on && !steps().isEmpty());
    // Cancel and the title's close button are blocked, so neither can dismiss the dialog in the
    // middle of a save.
    m_cancelButton->setEnabled(!on);
    if (QToolButton *close = getTitleButton(DIALOG_BUTTON_CLOSE))
        close->setEnabled(!on);
}

// Gives the steps in list order; the cast drops the row that holds the settings panel.
QList<ScriptDstItemWidget *> ScriptCombineDialog::steps() const
{
    QList<ScriptDstItemWidget *> found;
    for (int r = 0; r < m_stepList->count(); ++r) {
        if (auto *step = qobject_cast<ScriptDstItemWidget *>(m_stepList->itemWidget(m_stepList->item(r))))
            found << step;
    }
    return found;
}

// Rows shift as the panel opens and closes, so positions are looked up from the widget when
// needed. A null widget gives -1.
int ScriptCombineDialog::rowOf(QWidget *widget) const
{
    for (int r = 0; r < m_stepList->count(); ++r) {
        if (widget && m_stepList->itemWidget(m_stepList->item(r)) == widget)
            return r;
    }
    return -1;
}

// The same script may be added more than once; the steps then have separate settings.
void ScriptCombineDialog::onAddScriptDstItem(RecordData data)
{
    auto *step = new ScriptDstItemWidget(data);
    connect(step, &ScriptDstItemWidget::sig_delScript, this, &ScriptCombineDialog::onDelScriptDstItem);
    connect(step, &ScriptDstItemWidget::sig_openSettingDlg, this, &ScriptCombineDialog::onOpenSettingDialog);
    auto *item = new QListWidgetItem(m_stepList);
    item->setSizeHint(step->size());
    m_stepList->setItemWidget(item, step);
    m_saveButton->setEnabled(true);
}

// Inserts the panel directly below its step, the position from which commitPanel and
// onOpenSettingDialog tell the owner. A row that is no step is ignored.
void ScriptCombineDialog::openPanelUnder(int row)
{
    auto *step = qobject_cast<ScriptDstItemWidget *>(m_stepList->itemWidget(m_stepList->item(row)));
    if (!step)
        return;
    if (!m_panel) {
        m_panel = new ScriptItemSettingWidget;
        m_panel->hide();
    }
    auto *item = new QListWidgetItem;
    item->setSizeHint(QSize(scaledPixels(290), scaledPixels(140)));
    m_stepList->insertItem(row + 1, item);
    m_stepList->setItemWidget(item, m_panel);
    m_panel->show();
    m_panel->setRecordData(step->recordData());
    m_panel->setPeriodDelay(step->periodDelay());
    m_panel->updateUI();
}

void ScriptCombineDialog::commitPanel()
{
    const int panelRow = rowOf(m_panel);
    // Covers both a panel outside the list (-1) and row 0, which has no step above it.
    if (panelRow < 1)
        return;
    if (auto *step = qobject_cast<ScriptDstItemWidget *>(m_stepList->itemWidget(m_stepList->item(panelRow - 1)))) {
        step->setRecordData(m_panel->getRecordData());
        step->setPeriodDelay(m_panel->getPeriodDelay());
    }
}

void ScriptCombineDialog::closePanel()
{
    if (!m_panel)
        return;
    // Has to come first: the owner is known only while the panel is still in its row.
    commitPanel();
    const int panelRow = rowOf(m_panel);
    ScriptItemSettingWidget *panel = m_panel;
    m_panel = nullptr;
    if (panelRow >= 0) {
        m_stepList->removeItemWidget(m_stepList->item(panelRow));
        delete m_stepList->takeItem(panelRow);
    }
    // The list schedules a removed item widget for later deletion; deleting it here at once also
    // cancels that.
    delete panel;
}

void ScriptCombineDialog::onOpenSettingDialog()
{
    auto *clicked = qobject_cast<ScriptDstItemWidget *>(sender());
    if (!clicked)
        return;
    if (m_panel) {
        // Read before closing, as the panel's row is gone afterwards. With steps at rows 0 and 1
        // and the panel at 2, the owner is 1: a click on that step just closes the panel, a click
        // on step 0 reopens it at row 1.
        const int owner = rowOf(m_panel) - 1;
        const bool own = owner >= 0 && m_stepList->itemWidget(m_stepList->item(owner)) == clicked;
        closePanel();
        if (own)
            return;
    }
    // Looked up after closing, since a step below the old panel has moved up by one.
    const int row = rowOf(clicked);
    if (row >= 0)
        openPanelUnder(row);
}

void ScriptCombineDialog::onDelScriptDstItem()
{
    auto *step = qobject_cast<ScriptDstItemWidget *>(sender());
    int row = rowOf(step);
    if (row < 0)
        return;
    // The panel could otherwise be left under another step and commit its values there.
    if (m_panel && rowOf(m_panel) == row + 1)
        closePanel();
    row = rowOf(step);
    // Removes the widget by deferred deletion, so the step whose signal is being handled lives
    // until this slot has returned.
    m_stepList->removeItemWidget(m_stepList->item(row));
    delete m_stepList->takeItem(row);
    if (steps().isEmpty())
        m_saveButton->setEnabled(false);
}

void ScriptCombineDialog::showFailure(const QString &text)
{
    RodeMsgBox box(tr("Title_Error"), text, RodeMsgBox::Error, this);
    box.addButton(tr("Btn_OK"));
    box.exec();
}

void ScriptCombineDialog::onSaveButtonClicked()
{
    // Edits in an open panel count, without the user closing it first.
    if (m_panel)
        commitPanel();
    const QList<ScriptDstItemWidget *> chosen = steps();
    if (chosen.isEmpty())
        return;
    setWaiting(true);
    saveCombination();
    setWaiting(false);
}

void ScriptCombineDialog::saveCombination()
{
    // Removed with its contents on every way out of this method. It is declared before the batch,
    // which is therefore destroyed first.
    QTemporaryDir bases;
    if (!bases.isValid())
        return;
    QVector<ScriptCombiner::Step> timeline;
    QStringList names;
    for (ScriptDstItemWidget *step : steps()) {
        const RecordData record = step->recordData();
        timeline.append({record.name, record.replayCycles, record.replayAccelRates, record.replayInterval,
                         step->periodDelay()});
        // Repeats stay in the timeline but are downloaded once: steps A, B, A give three steps and
        // two names, so the count starts at 0/2.
        if (!names.contains(record.name))
            names << record.name;
    }

    ScriptFilesManager *library = ScriptFilesManager::getInstance();
    ScriptDownloadBatch batch(bases.path());
    batch.setIdleTimeout(m_idleMs);
    connect(&batch, &ScriptDownloadBatch::progress, this,
            [this](int ended, int total) { emit sig_updateCombineText(QStringLiteral("%1/%2").arg(ended).arg(total)); });
    emit sig_updateCombineText(QStringLiteral("0/%1").arg(names.size()));
    batch.start(library->storage(), names);
    batch.waitForEnd();
    if (!batch.failed().isEmpty()) {
        showFailure(tr("Tips_FailedToGetBaseScript") + QStringLiteral("<br>") + ScriptNames::messageLines(batch.failed()));
        return;
    }
    emit sig_downloadBaseScriptFinished();

    // Keeps the default replay settings, one cycle at speed 1: the steps' own cycles, speeds and
    // delays go to the combiner instead.
    RecordData combined;
    combined.name = ScriptFilesManager::newScriptName(library->nextScriptIndex());
    const QString folder = ScriptFilesManager::privateFolder();
    const QString path = QDir(folder).filePath(combined.name);
    QFile file(path);
    // The folder is checked before opening, since with an empty one the path would be relative to
    // the working directory.
    if (folder.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        showFailure(tr("Tips_FailedToCombineScript"));
        return;
    }
    ScriptCombiner combiner(bases.path());
    // The result has three cases: negative is a failure, 0 an empty combination, and a positive
    // count goes on to the upload.
    const qint64 lines = combiner.write(&file, timeline);
    // Closed before the upload, so that buffered data has reached the file.
    file.close();
    if (lines < 0) {
        QFile::remove(path);
        showFailure(tr("Tips_FailedToCombineScript"));
        return;
    }
    if (lines == 0) {
        // Nothing to play: nothing goes to the library.
        QFile::remove(path);
        close();
        return;
    }
    qDebug().noquote() << QStringLiteral("Upload script ") + path;
    // The callback may run after this dialog is gone, so it captures just the path, by value, and
    // fetches the library anew. Whatever the status, it has the library load its information again
    // and removes the local file.
    const bool queued = library->uploadScript(path, [path](TransferStatus, const QByteArray &) {
        ScriptFilesManager::getInstance()->loadFilesInfo(true);
        QFile::remove(path);
    });
    if (!queued) {
        QFile::remove(path);
        showFailure(tr("Tips_FailedToCombineScript"));
        return;
    }
    // Reached once the upload is queued, without waiting for it to finish.
    library->saveScriptSettings(combined);
    close();
}
