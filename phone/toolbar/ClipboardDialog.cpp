#include "toolbar/ClipboardDialog.h"

#include "common/SynchronizerManager.h"
#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "database/AppDbManager.h"
#include "toolbar/ClipboardContentWidget.h"
#include "toolbar/CustomClipboardFrame.h"
#include "toolbar/CustomTextEdit.h"
#include "util/UiHelpers.h"
#include "widgets/AutoHideScrollArea.h"
#include "widgets/CustomizeToolTip.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeMsgBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
int entryHeight()
{
    return int(36 * gScale);
}
} // namespace

ClipboardDialog::ClipboardDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
    const double s = gScale;
    setObjectName(QStringLiteral("ClipboardDialog"));
    // The sent tip leaves the dialog usable.
    m_maskWithTip = false;
    setFrameTitle(tr("Title_Clipboard"));
    setWindowTitle(tr("Title_Clipboard"));

    m_clearButton = new QPushButton(tr("Btn_ClearHistory"), m_contentWidget);
    m_clearButton->setObjectName(QStringLiteral("normalButton"));
    m_clearButton->setFixedSize(int(132 * s), int(32 * s));
    m_sendButton = new QPushButton(tr("Btn_PasteToPhone"), m_contentWidget);
    m_sendButton->setObjectName(QStringLiteral("clipboard_send_button"));
    m_sendButton->setFixedHeight(int(32 * s));

    m_historyStack = new QStackedWidget(m_contentWidget);
    m_historyStack->setFixedSize(int(234 * s), entryHeight() * historyLimit + 1);
    m_list = new QListWidget(m_historyStack);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *emptyPanel = new QWidget(m_historyStack);
    emptyPanel->setObjectName(QStringLiteral("clipboard_empty_panel"));
    auto *emptyBackground = new QWidget(emptyPanel);
    emptyBackground->setObjectName(QStringLiteral("clipboard_empty_background"));
    emptyBackground->setFixedSize(int(197 * s), int(167 * s));
    auto *emptyText = new QLabel(tr("Lb_NoClipboardHistory"), emptyBackground);
    emptyText->setObjectName(QStringLiteral("clipboard_empty_text"));
    auto *emptyPanelLayout = new QVBoxLayout(emptyPanel);
    emptyPanelLayout->setContentsMargins(int(24 * s), int(72 * s), 0, 0);
    emptyPanelLayout->addWidget(emptyBackground, 0, Qt::AlignHCenter);
    emptyPanelLayout->addStretch();
    auto *emptyTextLayout = new QVBoxLayout(emptyBackground);
    emptyTextLayout->setContentsMargins(0, int(118 * s), 0, 0);
    emptyTextLayout->addWidget(emptyText, 0, Qt::AlignHCenter);
    emptyTextLayout->addStretch();
    m_historyStack->addWidget(m_list);
    m_historyStack->addWidget(emptyPanel);

    m_historyRadio = new QRadioButton(tr("Btn_HistoryCLipboard"), m_contentWidget);
    m_historyRadio->setFixedHeight(entryHeight());
    m_customRadio = new QRadioButton(tr("Btn_CustomCLipboard"), m_contentWidget);
    m_customRadio->setFixedSize(int(148 * s), entryHeight());
    m_advancedRadio = new QRadioButton(tr("Btn_CustomCLipboardAdvanced"), m_contentWidget);
    m_advancedRadio->setFixedHeight(entryHeight());
    auto *tipIcon = new RodeLabel(m_contentWidget);
    tipIcon->setObjectName(QStringLiteral("lb_icon_tip"));
    tipIcon->setFixedSize(int(13 * s), int(13 * s));
    m_tipIcon = tipIcon;

    m_customStack = new QStackedWidget(m_contentWidget);
    m_customStack->setFixedWidth(int(360 * s));
    m_customEdit = new CustomTextEdit(m_customStack);
    m_customEdit->setObjectName(QStringLiteral("clipboard_custom_edit"));
    m_customEdit->setLineHeight(int(20 * s));
    m_customEdit->setPlaceholder(tr("Lb_PleaseInputPastedText"));
    m_scrollArea = new AutoHideScrollArea(m_customStack);
    m_scrollArea->setObjectName(QStringLiteral("clipboard_scrollarea"));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFixedHeight(m_historyStack->height());
    m_frame = new CustomClipboardFrame(m_scrollArea);
    m_scrollArea->setWidget(m_frame);
    m_editBorder = new QWidget(m_scrollArea);
    m_editBorder->setObjectName(QStringLiteral("clipboard_scrolledit_border"));
    m_editBorder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_editBorder->hide();
    m_scrollArea->installEventFilter(this);
    m_customStack->addWidget(m_customEdit);
    m_customStack->addWidget(m_scrollArea);

    auto *content = new QVBoxLayout(m_contentWidget);
    content->setContentsMargins(int(24 * s), int(8 * s), int(24 * s), int(24 * s));
    content->setSpacing(int(24 * s));
    auto *columns = new QHBoxLayout;
    columns->setSpacing(int(16 * s));
    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    auto *historyRow = new QHBoxLayout;
    historyRow->setContentsMargins(0, 0, 0, 0);
    historyRow->addWidget(m_historyRadio);
    left->addLayout(historyRow);
    left->addWidget(m_historyStack);
    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    auto *modes = new QHBoxLayout;
    modes->setSpacing(int(4 * s));
    modes->addWidget(m_customRadio, 0, Qt::AlignVCenter);
    modes->addStretch();
    modes->addWidget(m_advancedRadio, 0, Qt::AlignVCenter);
    modes->addWidget(m_tipIcon, 0, Qt::AlignVCenter);
    right->addLayout(modes);
    right->addWidget(m_customStack);
    columns->addLayout(left);
    columns->addLayout(right);
    content->addLayout(columns);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_clearButton);
    buttons->addStretch();
    buttons->addWidget(m_sendButton);
    content->addLayout(buttons);

    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(m_historyRadio);
    group->addButton(m_customRadio);
    group->addButton(m_advancedRadio);
    m_advancedRadio->setEnabled(SynchronizerManager::getInstance()->isSyncOpen());

    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &ClipboardDialog::onNewClipboardReceive);
    connect(m_clearButton, &QPushButton::clicked, this, &ClipboardDialog::onbtnClickClearHistory);
    connect(m_sendButton, &QPushButton::clicked, this, &ClipboardDialog::onbtnClickSendClipboard);
    for (QRadioButton *radio : {m_historyRadio, m_customRadio, m_advancedRadio})
        connect(radio, &QRadioButton::clicked, this, &ClipboardDialog::onRadioClicked);
    connect(tipIcon, &RodeLabel::sigClick, this, &ClipboardDialog::onTipButtonClicked);
    connect(m_frame, &CustomClipboardFrame::sig_cursorHeightChanged, this, &ClipboardDialog::onEditCursorChanged);
    connect(m_frame, &CustomClipboardFrame::sig_enableEdit, this, &ClipboardDialog::onAdvancedEdit);

    loadHistory();
    m_historyRadio->click();
}

ClipboardDialog::~ClipboardDialog()
{
    // Hiding the base dialog takes the focus from an open editor, whose
    // commit would reach this part of the object after it is gone.
    if (m_frame)
        disconnect(m_frame, nullptr, this, nullptr);
}

void ClipboardDialog::loadHistory()
{
    m_list->clear();
    m_entries.clear();
    const QList<ClipboardInfo> rows = AppDbManager::getInstance()->clipboardList();
    for (const ClipboardInfo &info : rows)
        insertEntry(info);
    showListOrEmpty();
}

bool ClipboardDialog::addRecord(ClipboardInfo &info)
{
    for (const ClipboardContentWidget *entry : qAsConst(m_entries)) {
        if (entry->info().content == info.content)
            return false;
    }
    while (m_entries.size() >= historyLimit) {
        const ClipboardContentWidget *oldest = nullptr;
        for (const ClipboardContentWidget *entry : qAsConst(m_entries)) {
            if (!entry->info().lock) {
                oldest = entry;
                break;
            }
        }
        if (!oldest)
            return false;
        removeRecord(oldest->info().id);
    }
    // A failed insert leaves the id empty; the entry still shows.
    AppDbManager::getInstance()->insertClipboard(info);
    insertEntry(info);
    showListOrEmpty();
    return true;
}

bool ClipboardDialog::removeRecord(const QString &id)
{
    for (int row = 0; row < m_list->count(); ++row) {
        const auto *entry = qobject_cast<ClipboardContentWidget *>(m_list->itemWidget(m_list->item(row)));
        if (entry && entry->info().id == id) {
            dropEntry(row);
            showListOrEmpty();
            return true;
        }
    }
    return false;
}

ClipboardContentWidget *ClipboardDialog::insertEntry(const ClipboardInfo &info)
{
    auto *entry = new ClipboardContentWidget(info, m_list);
    connect(entry, &ClipboardContentWidget::sig_deleteRecord, this, &ClipboardDialog::onDeleteClipboardRecord);
    connect(entry, &ClipboardContentWidget::sig_lockRecord, this, &ClipboardDialog::onLockClipboardRecord);
    auto *item = new QListWidgetItem;
    item->setSizeHint(QSize(m_list->width(), entryHeight()));
    m_list->insertItem(0, item);
    m_list->setItemWidget(item, entry);
    m_entries.append(entry);
    return entry;
}

void ClipboardDialog::dropEntry(int row)
{
    QListWidgetItem *item = m_list->item(row);
    auto *entry = qobject_cast<ClipboardContentWidget *>(m_list->itemWidget(item));
    m_entries.removeOne(entry);
    if (entry)
        AppDbManager::getInstance()->deleteClipboard(entry->info().id);
    m_list->removeItemWidget(item);
    delete m_list->takeItem(row);
    if (entry) {
        // The click that asked for this runs in the entry's own code still.
        entry->hide();
        entry->setParent(nullptr);
        entry->deleteLater();
    }
}

void ClipboardDialog::showListOrEmpty()
{
    m_historyStack->setCurrentIndex(m_list->count() > 0 ? 0 : 1);
}

void ClipboardDialog::onDeleteClipboardRecord(QString strId)
{
    removeRecord(strId);
}

void ClipboardDialog::onLockClipboardRecord(ClipboardInfo &info)
{
    AppDbManager::getInstance()->updateClipboard(info);
}

void ClipboardDialog::onNewClipboardReceive()
{
    const QString text = getClipboardText();
    if (text.isEmpty())
        return;
    ClipboardInfo info;
    info.vmName = getVmUuid();
    info.content = text;
    addRecord(info);
}

void ClipboardDialog::onbtnClickClearHistory()
{
    for (int row = m_list->count() - 1; row >= 0; --row) {
        const auto *entry = qobject_cast<ClipboardContentWidget *>(m_list->itemWidget(m_list->item(row)));
        if (entry && !entry->info().lock)
            dropEntry(row);
    }
    showListOrEmpty();
}

void ClipboardDialog::showSendOutcome(bool delivered)
{
    if (delivered) {
        showTipAnimation(tr("Tips_ClipboardSent"));
        return;
    }
    RodeMsgBox box(tr("Tips_ClipboardNotSent"), RodeMsgBox::Error, this);
    box.addButton(tr("Btn_OK"), true);
    box.exec();
}

void ClipboardDialog::onbtnClickSendClipboard()
{
    if (m_advancedRadio->isChecked()) {
        if (m_frame->isEditing())
            onAdvancedEdit(false);
        emit sig_sendCustomClipboard(m_frame->rows());
        return;
    }
    if (m_customRadio->isChecked()) {
        emit sig_sendNormalClipboard(m_customEdit->toPlainText());
        return;
    }
    QStringList texts;
    for (int row = 0; row < m_list->count(); ++row) {
        const auto *entry = qobject_cast<ClipboardContentWidget *>(m_list->itemWidget(m_list->item(row)));
        if (entry && entry->isChecked())
            texts << entry->info().content;
    }
    if (texts.isEmpty()) {
        // Without a word the button would seem dead.
        showTipAnimation(tr("Tips_ClipboardTickAText"));
        return;
    }
    emit sig_sendNormalClipboard(texts.join(QLatin1Char(' ')));
}

void ClipboardDialog::onRadioClicked()
{
    const bool history = m_historyRadio->isChecked();
    const bool advanced = m_advancedRadio->isChecked();
    m_customStack->setEnabled(!history);
    m_historyStack->setEnabled(history);
    if (advanced) {
        m_customStack->setCurrentWidget(m_scrollArea);
    } else if (!history) {
        m_customStack->setCurrentWidget(m_customEdit);
        m_customEdit->setEnabled(true);
    } else {
        m_customEdit->setEnabled(false);
    }
    m_clearButton->setVisible(history);
    m_sendButton->setText(advanced ? tr("Btn_PasteSequentiallyToPhone") : tr("Btn_PasteToPhone"));
}

void ClipboardDialog::onTipButtonClicked()
{
    const QPoint centre = m_tipIcon->mapToGlobal(m_tipIcon->rect().center());
    CustomizeToolTip::getInstance()->showTip(centre.x(), centre.y() + m_tipIcon->height() / 2,
                                             tr("Tips_AdvancedClipboard"), int(180 * gScale),
                                             Qt::AlignLeft | Qt::AlignVCenter);
}

void ClipboardDialog::onEditCursorChanged(int nY, int nHeight)
{
    QScrollBar *bar = m_scrollArea->verticalScrollBar();
    const int value = bar->value();
    const int page = bar->pageStep();
    const int h = entryHeight();
    if (nY < value)
        bar->setValue(nY / h * h);
    else if (value + page < nY + nHeight)
        bar->setValue(nY + nHeight - page);
}

void ClipboardDialog::onAdvancedEdit(bool bOn)
{
    m_frame->setEditing(bOn);
    m_editBorder->setVisible(bOn);
}

void ClipboardDialog::showEvent(QShowEvent *event)
{
    RodeBaseDialog::showEvent(event);
    m_frame->requestDevices();
}

bool ClipboardDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The base dialog filters its own events before this one is built.
    if (m_scrollArea && watched == m_scrollArea && event->type() == QEvent::Resize) {
        const int column = CustomClipboardFrame::nameColumnWidth();
        m_editBorder->setGeometry(column, 0, m_scrollArea->width() - column, m_scrollArea->height());
    }
    return RodeBaseDialog::eventFilter(watched, event);
}
