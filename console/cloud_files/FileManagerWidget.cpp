/*
 * Builds the cloud file page and keeps its file list, selection, storage gauge and deletions in
 * step. Records live in m_files, and m_shown holds pointers to those that pass the class button,
 * filter text and sort. Nearly every change ends in onbtnClickShowFiles, which rebuilds m_shown,
 * hands it to the body and recounts the selection. The selection is kept in the records
 * themselves, so the page and the body share it. Because m_shown points into m_files, it is
 * emptied before records are merged or removed.
 */
#include "cloud_files/FileManagerWidget.h"

#include "bus/MessageCenter.h"
#include "cloud_files/FileBody.h"
#include "cloud_files/UploadFileManager.h"
#include "cloud_files/UploadProgressRelay.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "config/RodeResourceConfig.h"
#include "phone_channels/FileManagerService.h"
#include "phone_model/FileManager.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleUtils.h"
#include "util/DisplayScale.h"
#include "util/OwnerThread.h"
#include "util/UiHelpers.h"
#include "widgets/ButtonHoverWatcher.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RodeSearchEdit.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Derives both pictures from one base name: "oper_rank" gives ":/oper_rank.png" for the first
// three icon slots and ":/oper_rank_disabled.png" for the last.
QPushButton *iconButton(const QString &text, const char *objectName, const QString &icon, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setFixedHeight(scaledPixels(28));
    const QString normal = QStringLiteral(":/%1.png").arg(icon);
    const QString disabled = QStringLiteral(":/%1_disabled.png").arg(icon);
    ButtonHoverWatcher::get()->registerIcon(button, adjusteResourcePath(normal), adjusteResourcePath(normal),
                                            adjusteResourcePath(normal), adjusteResourcePath(disabled));
    return button;
}
} // namespace

// The panels are built first because the connections and the first counts below use the widgets
// they create.
FileManagerWidget::FileManagerWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *left = new QWidget(this);
    left->setFixedWidth(scaledPixels(303));
    buildLeftPanel(left);
    auto *separator = new QLabel(this);
    separator->setObjectName(QStringLiteral("separate_label"));
    separator->setFixedWidth(scaledPixels(1));

    auto *top = new QWidget(this);
    top->setFixedHeight(scaledPixels(44));
    // The main window's own minimum decides the page width, not the bars' contents.
    top->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    buildTopBar(top);
    m_body = new FileBody(this);
    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("preview_bottom_widget"));
    bottom->setFixedHeight(scaledPixels(44));
    bottom->setProperty("sync", 0);
    bottom->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    buildBottomBar(bottom);

    auto *upper = new QVBoxLayout;
    upper->setContentsMargins(scaledPixels(30), 0, scaledPixels(30), 0);
    upper->setSpacing(0);
    upper->addWidget(top);
    upper->addWidget(m_body);
    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addLayout(upper);
    right->addWidget(bottom);
    auto *page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(left);
    page->addWidget(separator);
    page->addLayout(right);

    for (const char *icon : { "oper_refresh", "oper_count1", "oper_count2", "oper_count3" })
        m_refreshIcons << QStringLiteral(":/%1.png").arg(QLatin1String(icon));
    // Only the resting icon at index 0 has a disabled picture; the three countdown icons look the
    // same in either state.
    m_refreshDisabledIcons = m_refreshIcons;
    m_refreshDisabledIcons[0] = QStringLiteral(":/oper_refresh_disabled.png");
    // Single shot, because onRefreshCounterTimeout starts it again for each further step and
    // simply leaves it stopped at the end.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(1000);

    m_sortMenu = new QMenu(this);
    m_sortMenu->setObjectName(QStringLiteral("singleicon_selection_menu"));
    m_sortMenu->setMinimumWidth(scaledPixels(120));
    auto checkable = [this](const char *key) {
        QAction *action = m_sortMenu->addAction(tr(key));
        action->setCheckable(true);
        return action;
    };
    m_ascending = checkable("Action_SortAscending");
    m_descending = checkable("Action_SortDescending");
    m_sortMenu->addSeparator();
    m_byTime = checkable("Action_SortByTime");
    m_bySize = checkable("Action_SortBySize");
    m_byType = checkable("Action_SortByType");
    m_byName = checkable("Action_SortByName");
    // Two separate exclusive groups, so one direction and one sort type are ticked at the same
    // time. A single group would let a direction untick the type.
    auto *directions = new QActionGroup(this);
    directions->addAction(m_ascending);
    directions->addAction(m_descending);
    auto *types = new QActionGroup(this);
    for (QAction *action : { m_byTime, m_bySize, m_byType, m_byName })
        types->addAction(action);
    m_ascending->setChecked(true);
    m_byTime->setChecked(true);

    m_relay = new UploadProgressRelay(this);

    // The slot drops the id the signal carries and asks the group for the checked button, so it
    // can also be called directly after other changes.
    connect(m_classButtons, &QButtonGroup::idClicked, this,
            &FileManagerWidget::onbtnClickShowFiles);
    connect(m_search, &QLineEdit::textChanged, this, &FileManagerWidget::onleFilterTextChanged);
    connect(m_body, &FileBody::itemSelectChanged, this, &FileManagerWidget::onSelectItemChanged);
    connect(m_body, &FileBody::sigSort, this, &FileManagerWidget::onSortFileList);
    connect(m_body, &FileBody::sigUploadFile, this, &FileManagerWidget::onUploadFiles);
    connect(m_sortButton, &QPushButton::clicked, this, &FileManagerWidget::onbtnClickSort);
    connect(m_deleteButton, &QPushButton::clicked, this, &FileManagerWidget::onbtnClickDeleteFiles);
    connect(m_uploadButton, &QPushButton::clicked, this, &FileManagerWidget::onbtnClickUploadFile);
    connect(m_refreshButton, &QPushButton::clicked, this, &FileManagerWidget::onbtnClickRefresh);
    connect(m_cancelButton, &QPushButton::clicked, this, &FileManagerWidget::onbtnClickCancelUpload);
    connect(&m_refreshTimer, &QTimer::timeout, this, &FileManagerWidget::onRefreshCounterTimeout);
    connect(m_tileMode, &QPushButton::clicked, this, &FileManagerWidget::onbtnClickChangeDisplayMode);
    connect(m_tableMode, &QPushButton::clicked, this, &FileManagerWidget::onbtnClickChangeDisplayMode);
    for (QAction *action : { m_ascending, m_descending })
        connect(action, &QAction::triggered, this, &FileManagerWidget::onactionSelectSortDirection);
    for (QAction *action : { m_byTime, m_bySize, m_byType, m_byName })
        connect(action, &QAction::triggered, this, &FileManagerWidget::onactionSelectSortType);
    connect(FileManager::getInstance(), &FileManager::sig_loadCloudFileFinished, this,
            &FileManagerWidget::onFileListRefreshed);
    // The page listens to its own signal: a finished removal is announced by the callback in
    // onbtnClickDeleteFiles and handled in onDeleteFileFinished.
    connect(this, &FileManagerWidget::sigDeleteFileFinished, this, &FileManagerWidget::onDeleteFileFinished);
    connect(m_relay, &UploadProgressRelay::hashing, this, &FileManagerWidget::onUpdateUploadHashing);
    connect(m_relay, &UploadProgressRelay::progress, this, &FileManagerWidget::onUpdateUploadProgress);
    connect(m_relay, &UploadProgressRelay::broken, this, &FileManagerWidget::onUpdateFileBreak);
    // The relay reports one path, which serves as both of the first two arguments.
    connect(m_relay, &UploadProgressRelay::finished, this,
            [this](QString path, QByteArray result) { onUploadFileFinished(path, path, result); });
    connect(UploadFileManager::getInstance(), &UploadFileManager::sigUpdateProcess, this,
            &FileManagerWidget::onUpdateFileProgress);

    // Handlers are given as text, so renaming one of these methods means changing its string too;
    // the compiler will not notice. Each name registered here is taken back in the destructor.
    MessageCenter *bus = MessageCenter::defaultCenter();
    bus->registerModuleServiceMessage("UPLOAD_FILE", "uploadFile", this);
    bus->registerModuleServiceMessage("CHECK_UPLOAD_PROGRESS", "getUploadProgress", this);
    bus->registerModuleServiceMessage("CANCEL_UPLOAD", "cancelUpload", this);
    bus->registerModuleServiceMessage("CHECK_UPLOAD_RUNNING", "isUploadRunning", this);
    bus->registerModuleMessage("USER_LOGIN", "onLogin", this);
    bus->registerModuleMessage("USER_LOGOUT", "onLogout", this);

    // Fills the labels before any list has arrived, so the page does not open with blank counts.
    updateFileTypeCounts();
    updateSelectCount();
    // Any stored number but 0 means the table. Setting the button by setChecked emits no clicked
    // signal, so restoring the mode does not write the setting again.
    m_displayMode = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::sizetype).toInt() != 0 ? 1 : 0;
    (m_displayMode ? m_tableMode : m_tileMode)->setChecked(true);
    m_body->setDisplayMode(m_displayMode);
    // The user may have logged in before this page existed, in which case USER_LOGIN has already
    // gone by; the handler is then called by hand.
    if (!UserManager::getInstance()->username.isEmpty())
        onLogin(nullptr);
}

// Services are removed by name alone, while the login messages also need the receiver. A
// registration left behind would keep a pointer to a destroyed page.
FileManagerWidget::~FileManagerWidget()
{
    MessageCenter *bus = MessageCenter::defaultCenter();
    for (const char *name : { "UPLOAD_FILE", "CHECK_UPLOAD_PROGRESS", "CANCEL_UPLOAD", "CHECK_UPLOAD_RUNNING" })
        bus->unregisterModuleServiceMessage(name);
    bus->unregisterModuleMessage("USER_LOGIN", this);
    bus->unregisterModuleMessage("USER_LOGOUT", this);
}

void FileManagerWidget::buildLeftPanel(QWidget *panel)
{
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_classButtons = new QButtonGroup(this);
    m_classButtons->setExclusive(true);
    // The position in this array is the button id, the index of its count label and the class
    // number passed to m_files.shown. A new class has to keep all three in line, along with the
    // loops that run to 5.
    const char *texts[] = { "Btn_AllFile", "Btn_AppFile", "Btn_ImageFile", "Btn_OtherFile", "Btn_UnfinishedFile" };
    for (int i = 0; i < 5; ++i) {
        auto *button = new QPushButton(tr(texts[i]), panel);
        button->setObjectName(QStringLiteral("filemanager_fileType_button"));
        button->setCheckable(true);
        button->setFixedHeight(scaledPixels(46));
        // The count sits in a layout inside the button, so it stays at the right edge while the
        // button's own text is drawn as usual.
        auto *inner = new QHBoxLayout(button);
        inner->setContentsMargins(0, 0, scaledPixels(25), 0);
        inner->addStretch();
        auto *count = new QLabel(button);
        count->setObjectName(QStringLiteral("filemanager_fileCount_label"));
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        inner->addWidget(count);
        m_countLabels << count;
        m_classButtons->addButton(button, i);
        layout->addWidget(button);
    }
    m_classButtons->button(CloudFileList::AllFiles)->setChecked(true);
    layout->addStretch();

    m_storageBar = new QWidget(panel);
    m_storageBar->setObjectName(QStringLiteral("preview_bottom_widget"));
    m_storageBar->setFixedHeight(scaledPixels(44));
    // Stays hidden until onLogin, as the quota belongs to a user.
    m_storageBar->hide();
    auto *bar = new QHBoxLayout(m_storageBar);
    bar->setContentsMargins(scaledPixels(25), 0, scaledPixels(25), 0);
    bar->setSpacing(scaledPixels(8));
    m_storageGauge = new QProgressBar(m_storageBar);
    m_storageGauge->setFixedHeight(scaledPixels(4));
    m_storageGauge->setTextVisible(false);
    m_storageLabel = new QLabel(m_storageBar);
    auto *expansion = new QPushButton(tr("Btn_Expansion"), m_storageBar);
    expansion->setObjectName(QStringLiteral("filemanager_expansion_button"));
    expansion->setCursor(Qt::PointingHandCursor);
    expansion->hide();
    connect(expansion, &QPushButton::clicked, this, &FileManagerWidget::onbtnClickExpansion);
    bar->addWidget(m_storageGauge);
    bar->addWidget(m_storageLabel);
    bar->addWidget(expansion);
    layout->addWidget(m_storageBar);
}

void FileManagerWidget::buildTopBar(QWidget *bar)
{
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_selectAll = new QCheckBox(tr("Lb_SelectAll"), bar);
    // The third state stands for a partial selection and is set from code in onSelectItemChanged.
    m_selectAll->setTristate(true);
    m_selectAll->setFixedHeight(scaledPixels(28));
    // An invisible button covers the check box and takes its clicks. Without it, a tristate box
    // would step through its own states, including the partial one, instead of choosing between
    // all and none.
    auto *cover = new QPushButton(m_selectAll);
    cover->setStyleSheet(QStringLiteral("background-color: transparent"));
    // Uses the size hint because the check box has not been laid out yet and its width is not
    // final.
    cover->setFixedSize(m_selectAll->sizeHint().width(), scaledPixels(28));
    connect(cover, &QPushButton::clicked, this, &FileManagerWidget::onchkClickSelectAll);
    m_sortButton = iconButton(tr("Btn_Sort"), "second_level_button", QStringLiteral("oper_rank"), bar);
    m_deleteButton = iconButton(tr("Btn_DeleteFile"), "second_level_button", QStringLiteral("oper_delete"), bar);
    // Nothing is selected at first; onSelectItemChanged enables it with the first ticked file.
    m_deleteButton->setEnabled(false);
    m_uploadButton =
        iconButton(tr("Btn_UploadFile"), "second_level_green_button", QStringLiteral("oper_upload"), bar);
    m_search = new RodeSearchEdit(bar);
    m_search->setFixedSize(scaledPixels(200), scaledPixels(28));
    m_search->setPlaceholderText(tr("Lb_Filter"));
    auto *separator = new QLabel(bar);
    separator->setObjectName(QStringLiteral("separate_label2"));
    separator->setFixedSize(scaledPixels(1), scaledPixels(24));
    m_tileMode = new QPushButton(bar);
    m_tileMode->setObjectName(QStringLiteral("previewitem_middle"));
    m_tableMode = new QPushButton(bar);
    m_tableMode->setObjectName(QStringLiteral("previewitem_list"));
    // A button group is exclusive by default, so checking one mode unchecks the other.
    auto *modes = new QButtonGroup(this);
    for (QPushButton *button : { m_tileMode, m_tableMode }) {
        button->setCheckable(true);
        button->setFixedSize(scaledPixels(24), scaledPixels(24));
        modes->addButton(button);
    }
    layout->addWidget(m_selectAll);
    layout->addSpacing(scaledPixels(5));
    layout->addWidget(m_sortButton);
    layout->addWidget(m_deleteButton);
    layout->addSpacing(scaledPixels(25));
    layout->addWidget(m_uploadButton);
    layout->addStretch();
    layout->addWidget(m_search);
    layout->addSpacing(scaledPixels(10));
    layout->addWidget(separator);
    layout->addSpacing(scaledPixels(10));
    layout->addWidget(m_tileMode);
    layout->addWidget(m_tableMode);
}

void FileManagerWidget::buildBottomBar(QWidget *bar)
{
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(scaledPixels(30), 0, scaledPixels(30), 0);
    layout->setSpacing(scaledPixels(4));
    m_selectCount = new QLabel(bar);
    m_selectCount->setFixedWidth(scaledPixels(90));
    m_selectCount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Takes the width left between the selection count and the refresh button, which keeps that
    // button at the right edge.
    auto *area = new QWidget(bar);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *progress = new QHBoxLayout(area);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(10);
    m_fileLabel = new QLabel(area);
    m_fileLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // File names are shown literally; with automatic detection, a name that looks like markup
    // would be drawn as rich text.
    m_fileLabel->setTextFormat(Qt::PlainText);
    m_queueLabel = new QLabel(area);
    m_queueLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_progress = new QProgressBar(area);
    m_progress->setFixedSize(scaledPixels(300), scaledPixels(4));
    m_progress->setTextVisible(false);
    m_sizeLabel = new QLabel(area);
    // Grows for "400.00MB / 1023.99MB" rather than cutting it.
    m_sizeLabel->setMinimumWidth(scaledPixels(120));
    m_cancelButton = new QPushButton(area);
    m_cancelButton->setObjectName(QStringLiteral("preview_bottom_cancelupload"));
    m_cancelButton->setFixedSize(scaledPixels(18), scaledPixels(18));
    progress->addWidget(m_fileLabel, 1);
    progress->addWidget(m_queueLabel);
    progress->addStretch();
    progress->addWidget(m_progress, 0, Qt::AlignVCenter);
    progress->addWidget(m_sizeLabel);
    progress->addWidget(m_cancelButton);
    setProgressVisible(false);

    m_refreshButton = new QPushButton(tr("Btn_RefreshFile"), bar);
    m_refreshButton->setObjectName(QStringLiteral("third_level_button"));
    m_refreshButton->setFixedHeight(scaledPixels(44));
    // A property for the style sheet; onRefreshCounterTimeout changes it and polishes the button.
    m_refreshButton->setProperty("refreshing", false);
    ButtonHoverWatcher::get()->registerIcon(
        m_refreshButton, adjusteResourcePath(QStringLiteral(":/oper_refresh.png")),
        adjusteResourcePath(QStringLiteral(":/oper_refresh.png")),
        adjusteResourcePath(QStringLiteral(":/oper_refresh.png")),
        adjusteResourcePath(QStringLiteral(":/oper_refresh_disabled.png")));
    layout->addWidget(m_selectCount);
    layout->addWidget(area);
    layout->addSpacing(10);
    layout->addWidget(m_refreshButton);
}

void FileManagerWidget::updateFileTypeCounts()
{
    // Counts come from m_files, not m_shown, so typing in the filter box does not by itself change
    // them.
    const std::array<int, 5> counts = m_files.counts();
    for (int i = 0; i < 5; ++i)
        m_countLabels.at(i)->setText(QString::number(counts[size_t(i)]));
}

// Returns a reference so that callers can store a new direction as well as read one. Each sort
// type remembers its own direction: sorting by size descending leaves the order by time as it was.
// Anything that is not time, size or type falls to the name order.
Qt::SortOrder &FileManagerWidget::orderOf(int sortType)
{
    switch (sortType) {
    case CloudFileList::ByTime:
        return m_timeOrder;
    case CloudFileList::BySize:
        return m_sizeOrder;
    case CloudFileList::ByType:
        return m_typeOrder;
    default:
        return m_nameOrder;
    }
}

// The common last step after a change of class, filter, sort, selection or records. The body still
// holds the previous pointers until setFileList, so after records are removed this has to run
// before control returns to the event loop.
void FileManagerWidget::onbtnClickShowFiles()
{
    updateFileTypeCounts();
    m_shown = m_files.shown(m_classButtons->checkedId(), m_filterText, m_sortType, orderOf(m_sortType));
    m_body->setFileList(m_shown);
    // The new list may hold a different number of ticked files, so the select-all box, delete
    // button and count are worked out again.
    onSelectItemChanged();
}

void FileManagerWidget::onleFilterTextChanged(const QString &text)
{
    m_filterText = text;
    onbtnClickShowFiles();
}

// Derives the select-all state from the records: 0 of 5 ticked gives unchecked, 2 of 5 partial, 5
// of 5 checked. Testing for more than 0 first keeps an empty list unchecked, although 0 equals its
// size.
void FileManagerWidget::onSelectItemChanged()
{
    int selected = 0;
    for (CloudFileInfo *file : qAsConst(m_shown))
        selected += file->selected ? 1 : 0;
    if (selected > 0)
        m_selectAll->setCheckState(selected == m_shown.size() ? Qt::Checked : Qt::PartiallyChecked);
    else
        m_selectAll->setCheckState(Qt::Unchecked);
    m_deleteButton->setEnabled(selected > 0);
    updateSelectCount();
}

void FileManagerWidget::updateSelectCount()
{
    int selected = 0;
    for (CloudFileInfo *file : qAsConst(m_shown))
        selected += file->selected ? 1 : 0;
    const QString color =
        getRGBAString(RodeResourceConfig::getInstance()->getConfig("QssColor", "text_theme_color").toString());
    // The translated text has two places, filled in order by the number and the theme colour.
    m_selectCount->setText(tr("Lb_SelectCount").arg(selected).arg(color));
}

// Decides from the records, not from the box: if every shown file is ticked, all are cleared,
// otherwise all are ticked. With 2 of 5 ticked, a click therefore selects all 5.
void FileManagerWidget::onchkClickSelectAll()
{
    // An empty list counts as not all selected. The box is then checked for a moment, and the
    // recount at the end of onbtnClickShowFiles unchecks it again.
    bool all = !m_shown.isEmpty();
    for (CloudFileInfo *file : qAsConst(m_shown))
        all = all && file->selected;
    m_selectAll->setCheckState(all ? Qt::Unchecked : Qt::Checked);
    for (CloudFileInfo *file : qAsConst(m_shown))
        file->selected = !all;
    // Passing the list again makes the body show the ticks that were changed behind its back.
    onbtnClickShowFiles();
}

void FileManagerWidget::onbtnClickSort()
{
    // The right edge of a QRect is left + width - 1, hence the + 1 below. A button 80 wide at x
    // 100 has its corner at 179, and 179 + 1 - 80 puts the menu at 100, under the button's left
    // edge.
    const QPoint corner = m_sortButton->mapToGlobal(m_sortButton->rect().bottomRight());
    m_sortMenu->exec(QPoint(corner.x() + 1 - m_sortButton->sizeHint().width(), corner.y() + 3));
}

void FileManagerWidget::onactionSelectSortDirection()
{
    // Relies on sender(), so it works only as a slot of the two direction actions; a direct call
    // would read as ascending.
    const Qt::SortOrder order = sender() == m_descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    const int type = m_byTime->isChecked() ? CloudFileList::ByTime
        : m_bySize->isChecked()            ? CloudFileList::BySize
        : m_byType->isChecked()            ? CloudFileList::ByType
                                           : CloudFileList::ByName;
    orderOf(type) = order;
    onbtnClickShowFiles();
}

void FileManagerWidget::onactionSelectSortType()
{
    m_sortType = m_byTime->isChecked() ? CloudFileList::ByTime
        : m_bySize->isChecked()        ? CloudFileList::BySize
        : m_byType->isChecked()        ? CloudFileList::ByType
                                       : CloudFileList::ByName;
    onbtnClickShowFiles();
}

void FileManagerWidget::onSortFileList(int nType, Qt::SortOrder order)
{
    // Only types from ByName to BySize are stored, as the number comes from outside this class.
    // Any other leaves the sort unchanged, and the list is still shown again.
    if (nType >= CloudFileList::ByName && nType <= CloudFileList::BySize) {
        orderOf(nType) = order;
        m_sortType = nType;
    }
    onbtnClickShowFiles();
}

void FileManagerWidget::onbtnClickRefresh()
{
    // A counter of 0 or more means the countdown is still running, and clicks are ignored until it
    // drops below 0. This limits reloads by the button to one in about three seconds.
    if (m_refreshCounter >= 0)
        return;
    m_refreshCounter = 3;
    // Called directly so that the first countdown icon appears at once rather than after the first
    // second.
    onRefreshCounterTimeout();
    FileManager::getInstance()->reloadFileInfo();
}

// Shows one step and prepares the next. From 3 it shows icon 3 and starts the timer, a second
// later icon 2, then icon 1; the fourth call shows icon 0, drops the counter to -1 and restores
// the normal text without starting the timer.
void FileManagerWidget::onRefreshCounterTimeout()
{
    // Keeps the index inside the four-entry icon lists whatever the counter holds.
    const int index = qBound(0, m_refreshCounter, 3);
    const QString normal = adjusteResourcePath(m_refreshIcons.at(index));
    ButtonHoverWatcher::get()->registerIcon(m_refreshButton, normal, normal, normal,
                                            adjusteResourcePath(m_refreshDisabledIcons.at(index)));
    --m_refreshCounter;
    if (m_refreshCounter < 0) {
        m_refreshButton->setProperty("refreshing", false);
        m_refreshButton->setText(tr("Btn_RefreshFile"));
    } else {
        m_refreshTimer.start();
        m_refreshButton->setProperty("refreshing", true);
        m_refreshButton->setText(tr("Btn_RefreshingFile"));
    }
    // A changed property does not restyle a widget by itself; the polish applies the rules for
    // "refreshing".
    m_refreshButton->style()->polish(m_refreshButton);
}

void FileManagerWidget::onFileListRefreshed()
{
    // Emptied first, since merging may drop records these pointers refer to.
    m_shown.clear();
    m_files.merge(FileManager::getInstance()->fileInfoList);
    onbtnClickShowFiles();
    updateStorageInfo();
}

// The quota is in megabytes and the used size in bytes. With 1610612736 bytes used and a quota of
// 5120, the gauge stands at 1536 of 5120 and the text reads 1.5G / 5.0G.
void FileManagerWidget::updateStorageInfo()
{
    const qint64 used = m_files.usedBytes();
    const int quota = UserManager::getInstance()->userstoragesize;
    // A quota of 0 becomes a range of 0 to 1, because a progress bar with both limits at 0 turns
    // into a busy indicator.
    m_storageGauge->setRange(0, quota == 0 ? 1 : quota);
    // The minimum is taken in 64 bits before the cast, so a large used size is capped at the quota
    // instead of overflowing int.
    m_storageGauge->setValue(int(qMin<qint64>(used / 1048576, quota == 0 ? 1 : quota)));
    RodeResourceConfig *theme = RodeResourceConfig::getInstance();
    m_storageLabel->setText(
        QStringLiteral("<span style='color: %1;'>%2G</span><span style='color: %3;'> / %4G</span>")
            .arg(getRGBAString(theme->getConfig("QssColor", "text_color").toString()))
            .arg(double(used) / 1073741824.0, 0, 'f', 1)
            .arg(getRGBAString(theme->getConfig("QssColor", "instruction_color").toString()))
            .arg(double(quota) / 1024.0, 0, 'f', 1));
}

void FileManagerWidget::onbtnClickDeleteFiles()
{
    ItemInfo *phone = getStoragePhone();
    if (!phone)
        return;
    // Names are copied before the question is shown. The box runs its own event loop, in which a
    // refresh can replace the records. Only shown files are gathered, so a ticked file outside the
    // current class or filter is not deleted.
    QStringList names;
    for (CloudFileInfo *file : qAsConst(m_shown)) {
        if (file->selected)
            names << file->name;
    }
    if (names.isEmpty())
        return;
    RodeMsgBox box(tr("Tips_AreYouSureToDeleteTheseFiles"), 0, this);
    QPushButton *ok = box.addButton(tr("Btn_OK"), true, false, true);
    box.addButton(tr("Btn_Cancel"), false, false, true);
    box.exec();
    // Closing the box in any way other than OK counts as cancel.
    if (box.clickedButton() != ok)
        return;
    // Raised by the whole batch before the first request, so an early reply cannot bring it to 0
    // while others are still to be sent. Adding rather than assigning lets a second batch join one
    // that is still running.
    m_pendingDeletes += names.size();
    // Replies can arrive after the page is closed; the guarded pointer then reads null and the
    // reply is dropped.
    const QPointer<FileManagerWidget> page(this);
    for (const QString &name : qAsConst(names)) {
        FileManagerService::getInstance()->removeFile(
            phone->guestuuid, phone->getIp(), phone->getPort(), name, 0, [page, name](QByteArray) {
                // The page is looked at on the GUI thread only.
                onGuiThread([page, name] {
                    if (page)
                        emit page->sigDeleteFileFinished(name);
                });
            });
    }
}

// Runs once per requested file, whatever the reply held, and takes the name off the list straight
// away. For three files the counter goes 3, 2, 1, 0, and only the last reply reloads the list and
// reports the batch as finished.
void FileManagerWidget::onDeleteFileFinished(QString strCurrentDeleteFileName)
{
    // Emptied before the removal, for the same reason as in onFileListRefreshed.
    m_shown.clear();
    m_files.remove(strCurrentDeleteFileName);
    onbtnClickShowFiles();
    updateStorageInfo();
    // What the phone really removed: the reply text does not say.
    if (m_pendingDeletes > 0 && --m_pendingDeletes == 0) {
        FileManager::getInstance()->reloadFileInfo();
        emit sigDeleteBatchFinished();
    }
}

void FileManagerWidget::onbtnClickChangeDisplayMode()
{
    // Serves both mode buttons. The clicked signal comes after the check state has changed, so
    // this already reads the new mode.
    m_displayMode = m_tableMode->isChecked() ? 1 : 0;
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::sizetype, m_displayMode);
    m_body->setDisplayMode(m_displayMode);
}

void FileManagerWidget::onbtnClickExpansion()
{
    // An empty user name means logged out, as in the constructor; such a user is asked to log in
    // instead of being sent to the payment page.
    if (!UserManager::getInstance()->username.isEmpty()) {
        QVariant page(QVariantList { 3 });
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("JUMP_TO_PAYMENT", &page);
    } else {
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("REQUEST_USER_LOGIN", nullptr);
    }
}

// The argument is unused, which is why the constructor can pass null.
void FileManagerWidget::onLogin(QVariant *)
{
    m_storageBar->show();
    updateStorageInfo();
}

// Touches only the storage bar; the file list and selection stay as they are. The next onLogin
// fills the label again.
void FileManagerWidget::onLogout(QVariant *)
{
    m_storageBar->hide();
    m_storageLabel->clear();
    m_storageLabel->repaint();
}
