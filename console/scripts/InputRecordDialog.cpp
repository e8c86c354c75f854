/*
 * Runs the script manager window: a script list between a bar for stopping and combining and a bar
 * for importing and exporting. Playing and stopping are left to InputRecord, whose tally comes
 * back as a message or a short tip. The list is refilled when the script files have loaded, an
 * import has ended or the combine dialog asks for it. Choosing files and showing messages go
 * through two stored functions, preset to the real dialogs. Closing only hides the window, so its
 * list, child dialogs and service registration last until it is destroyed.
 */
#include "scripts/InputRecordDialog.h"

#include "bus/MessageCenter.h"
#include "phone_channels/DeliveryTally.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PackageInfo.h"
#include "phone_model/PhoneManager.h"
#include "scripts/InputRecord.h"
#include "scripts/InputRecordItemWidget.h"
#include "scripts/InputRecordListView.h"
#include "scripts/ScriptCombineDialog.h"
#include "scripts/ScriptExportDialog.h"
#include "scripts/ScriptFilesManager.h"
#include "scripts/ScriptImport.h"
#include "scripts/ScriptNames.h"
#include "scripts/ScriptWindowParts.h"
#include "util/DisplayScale.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/FileDialogs.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

const char kRunScriptService[] = "RUN_CUSTOMSCRIPT";
// A bit mask, tested in unsupportedCount against both the phone and its package.
constexpr int kScriptFeature = 0x80;

// Text width plus 50, height 29.
void fitToText(QPushButton *button)
{
    // Applies the style sheet first; otherwise the text would be measured in a font the button
    // does not end up with. A text 60 wide then gives a button of 110 by 29 before scaling.
    button->ensurePolished();
    const int width = QFontMetrics(button->font()).boundingRect(button->text()).width();
    button->setFixedSize(width + scaledPixels(50), scaledPixels(29));
}

// Blocks until the box is closed and returns true only for the OK button, so cancelling or closing
// the box any other way counts as no. An empty title selects the box without one.
bool execMessage(QWidget *parent, const QString &title, const QString &text, int type, bool withCancel)
{
    std::unique_ptr<RodeMsgBox> box(title.isEmpty() ? new RodeMsgBox(text, type, parent)
                                                    : new RodeMsgBox(title, text, type, parent));
    QPushButton *ok = box->addButton(InputRecordDialog::tr("Btn_OK"), true);
    if (withCancel)
        box->addButton(InputRecordDialog::tr("Btn_Cancel"));
    box->exec();
    return box->clickedButton() == ok;
}

QStringList chooseFiles(QWidget *parent, const QString &caption, const QString &filter)
{
    return FileDialogs::openFileNames(parent, caption, QString(), filter);
}

} // namespace

InputRecordDialog::InputRecordDialog(QWidget *parent)
    : RodeBaseDialog(parent, tr("Title_ScriptManager"), 1)
    , m_filesChooser(chooseFiles)
    , m_messageShower(execMessage)
{
    setObjectName(QStringLiteral("ScriptManagerDialog"));
    // The sent tip leaves the list usable.
    m_maskWithTip = false;
    // Must come before the connections below, since it creates the buttons they use.
    buildWindow();
    m_import = new ScriptImport(this);
    connect(m_import, &ScriptImport::finished, this, &InputRecordDialog::onImportFinished);
    connect(m_stopAllButton, &QPushButton::clicked, this, &InputRecordDialog::onPlayStopClicked);
    connect(m_combineButton, &QPushButton::clicked, this, &InputRecordDialog::onCombineClicked);
    connect(m_importButton, &QPushButton::clicked, this, &InputRecordDialog::onImportButtonClicked);
    connect(m_exportButton, &QPushButton::clicked, this, &InputRecordDialog::onExportButtonClicked);
    connect(ScriptFilesManager::getInstance(), &ScriptFilesManager::sig_loadScriptFileFinished, this,
            &InputRecordDialog::onUpdateScriptList);
    // The method is passed as text, so renaming runScriptByName without changing this string would
    // still compile but break the call.
    MessageCenter::defaultCenter()->registerModuleServiceMessage(kRunScriptService, "runScriptByName", this);
}

InputRecordDialog::~InputRecordDialog()
{
    // Keeps the message centre from holding on to a window that no longer exists.
    MessageCenter::defaultCenter()->unregisterModuleServiceMessage(kRunScriptService);
}

// An empty function brings back the real message box, so showMessage can call the stored one
// without a check.
void InputRecordDialog::setMessageShower(MessageShower shower)
{
    m_messageShower = shower ? std::move(shower) : MessageShower(execMessage);
}

bool InputRecordDialog::showMessage(const QString &title, const QString &text, int type, bool withCancel)
{
    return m_messageShower(this, title, text, type, withCancel);
}

void InputRecordDialog::buildWindow()
{
    setFixedSize(scaledPixels(590), scaledPixels(460));

    m_stopAllButton = ScriptWindowParts::button(tr("Btn_StopScript"), "normalButton");
    fitToText(m_stopAllButton);
    ScriptWindowParts::pictures(m_stopAllButton, ":/btn_shut.png", ":/btn_shut_disabled.png");
    m_combineButton = ScriptWindowParts::button(tr("Tips_CombineScript"), "normalButton");
    m_combineButton->setToolTip(tr("Tips_CombineScript"));
    fitToText(m_combineButton);
    ScriptWindowParts::pictures(m_combineButton, ":/combine_script.png", ":/combine_script_disabled.png");

    auto *topBar = new QWidget;
    topBar->setFixedHeight(scaledPixels(60));
    auto *top = new QHBoxLayout(topBar);
    top->setContentsMargins(scaledPixels(30), 0, scaledPixels(30), 0);
    top->setSpacing(0);
    top->setAlignment(Qt::AlignVCenter);
    top->addWidget(m_stopAllButton);
    top->addStretch(1);
    top->addWidget(m_combineButton);

    m_scriptList = new InputRecordListView(this);
    m_scriptList->setMinimumHeight(scaledPixels(235));
    m_scriptList->view()->setObjectName(QStringLiteral("inputrecord_list"));
    m_scriptList->view()->setSelectionMode(QAbstractItemView::NoSelection);
    // Newest first.
    m_scriptList->setInitialSort(2, Qt::DescendingOrder);

    m_importButton = ScriptWindowParts::button(tr("Btn_Import"), "normalButton");
    m_importButton->setFixedSize(scaledPixels(85), scaledPixels(30));
    m_exportButton = ScriptWindowParts::button(tr("Btn_Export"), "greenButton");
    m_exportButton->setFixedSize(scaledPixels(85), scaledPixels(30));
    auto *bottomBar = new QWidget;
    bottomBar->setFixedHeight(scaledPixels(65));
    auto *bottom = new QHBoxLayout(bottomBar);
    // Before scaling, the margins of 17 and 18 and the button height of 30 fill the bar's 65
    // exactly; changing one means changing another.
    bottom->setContentsMargins(scaledPixels(30), scaledPixels(17), scaledPixels(30), scaledPixels(18));
    bottom->setSpacing(scaledPixels(2));
    bottom->addStretch(1);
    bottom->addWidget(m_importButton);
    bottom->addWidget(m_exportButton);

    // The two bars were made without a parent; adding them to this layout makes them children of
    // the content widget, which then deletes them. Their heights are fixed, so the list takes the
    // height that is left.
    auto *content = new QVBoxLayout(m_contentWidget);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(topBar);
    content->addWidget(m_scriptList);
    content->addWidget(bottomBar);
}

// A phone counts once if the script bit is missing from its own features or from its package's:
// 0x81 passes the mask, 0x01 does not. Null entries are skipped and not counted as unsupported.
int InputRecordDialog::unsupportedCount(const QList<ItemInfo *> &phones)
{
    int count = 0;
    const PhoneManager *model = PhoneManager::getInstance();
    for (const ItemInfo *phone : phones) {
        if (!phone)
            continue;
        if (!(phone->feature & kScriptFeature) || !(model->getPackageInfo(phone->module).feature_support & kScriptFeature))
            ++count;
    }
    return count;
}

// Decides whether a row may start playing; it sends nothing itself. The name is checked first, as
// a bad one rules out every phone.
bool InputRecordDialog::beginScriptPlay(InputRecordItemWidget *row)
{
    if (!ScriptNames::isCommandName(row->recordData().name)) {
        showMessage(tr("Title_Warning"), tr("Tips_ScriptNameNotPlayable"), RodeMsgBox::Warning);
        return false;
    }
    const QList<ItemInfo *> phones = emit InputRecord::getInstance()->sigGetSelectItems();
    // The question appears only when at least one phone lacks support. OK lets the start go ahead
    // with the selection as it is: no phone is taken out here, and startPlay asks for the
    // selection again.
    if (unsupportedCount(phones) > 0
        && !showMessage(QString(), tr("Tips_SomeDeviceNotSupportThisFunction"), RodeMsgBox::Information, true))
        return false;
    return true;
}

// Passing the name limits the stop to phones that report this very script as running; others in
// the selection carry on.
void InputRecordDialog::stopScriptFromRow(InputRecordItemWidget *row)
{
    InputRecord::getInstance()->stopPlay(row->recordData().name);
}

// Serves the registered message by calling the row's own replay handler, so a script started this
// way takes the same path as one started in the list. A missing argument or an unknown name does
// nothing, and the result is empty in every case.
QVariant InputRecordDialog::runScriptByName(QVariant *arg)
{
    if (!arg)
        return QVariant();
    if (InputRecordItemWidget *row = m_scriptList->findItemWidget(arg->toString()))
        row->onReplayBtnClicked();
    return QVariant();
}

void InputRecordDialog::onPlayStopClicked()
{
    // The empty name sends the stop to each selected phone straight away, without asking what it
    // runs.
    InputRecord::getInstance()->stopPlay(QString());
}

void InputRecordDialog::onPlayRepeatClicked(RecordData &data)
{
    // The outcome can arrive seconds later, after the busy phones' retries, and the window may be
    // destroyed by then.
    const QPointer<InputRecordDialog> self(this);
    InputRecord::getInstance()->startPlay(data, 5, [self](const DeliveryTally &runs) {
        if (self)
            self->showPlayOutcome(runs);
    });
}

// Reports one start after the last answer. The empty selection has to be tested first: it has no
// failures either and would otherwise be announced as sent.
void InputRecordDialog::showPlayOutcome(const DeliveryTally &runs)
{
    if (runs.phones() == 0) {
        showMessage(QString(), tr("Tips_ScriptNoPhoneSelected"), RodeMsgBox::Information);
        return;
    }
    if (runs.failed() > 0) {
        // The number of phones goes to tr as the count for the plural form and arg fills in the
        // failures: with 2 of 5 failed they get 5 and 2.
        showMessage(tr("Title_Error"), tr("Tips_ScriptNotSent", nullptr, runs.phones()).arg(runs.failed()),
                    RodeMsgBox::Error);
        return;
    }
    showTipAnimation(tr("Tips_ScriptSent", nullptr, runs.phones()));
}

// Takes the data by value, so it stays valid even if the removal destroys the row it came from.
void InputRecordDialog::onRemoveItem(RecordData data)
{
    ScriptWindowParts::remove(m_scriptList, &m_recordList, data);
}

void InputRecordDialog::onUpdateScriptList()
{
    ScriptWindowParts::refill(m_scriptList, &m_recordList);
}

void InputRecordDialog::onImportButtonClicked()
{
    if (m_import->isRunning())
        return;
    // Without a chooser function the empty list acts like a cancelled dialog. The button is still
    // enabled at this point, so leaving early needs no clean-up.
    const QStringList files = m_filesChooser
        ? m_filesChooser(this, tr("Title_ImportScript"), tr("Tips_ScriptType") + QStringLiteral(" (*.mir)"))
        : QStringList();
    if (files.isEmpty())
        return;
    // Disabled before the start: if the import ended within that call, onImportFinished would
    // enable the button first, and disabling it afterwards would leave it stuck.
    m_importButton->setEnabled(false);
    m_import->start(files);
}

void InputRecordDialog::onImportFinished()
{
    m_importButton->setEnabled(true);
    const QStringList failed = m_import->failed();
    if (failed.isEmpty()) {
        // Told once every upload has ended, unlike the phone window's import.
        showMessage(QString(), tr("Tips_ImportScriptFinished"), RodeMsgBox::Information);
    } else {
        showMessage(tr("Title_Error"),
                    tr("Tips_FailedToImportScript") + QStringLiteral("<br>") + ScriptNames::messageLines(failed),
                    RodeMsgBox::Error);
    }
    // Done after failures too, since other files of the same import may have arrived. It follows
    // the message, so with the real message box the list changes once that is closed.
    onUpdateScriptList();
}

void InputRecordDialog::onExportButtonClicked()
{
    // Created on the first click and reused from then on; as a child of this window it is deleted
    // with it.
    if (!m_exportDialog) {
        m_exportDialog = new ScriptExportDialog(this);
        m_exportDialog->listView()->setSelectionMode(QAbstractItemView::NoSelection);
    }
    m_exportDialog->openExport();
}

void InputRecordDialog::onCombineClicked()
{
    if (!m_combineDialog) {
        m_combineDialog = new ScriptCombineDialog(this);
        // Connected only when the dialog is created. Connecting on every click would refill the
        // list once more per signal each time the dialog had been opened.
        connect(m_combineDialog, &ScriptCombineDialog::sig_updateScriptList, this,
                &InputRecordDialog::onUpdateScriptList);
    }
    m_combineDialog->open();
    m_combineDialog->center(this);
}

// Hides without ending anything: a running import goes on and still reports through
// onImportFinished.
void InputRecordDialog::reject()
{
    hide();
}

void InputRecordDialog::closeEvent(QCloseEvent *event)
{
    // Ignoring the event stops Qt from closing the window, and from deleting it where it is set to
    // delete on close. An ignored close leaves the window visible, so it is hidden by hand.
    event->ignore();
    hide();
}
