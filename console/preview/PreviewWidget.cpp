/*
 * Cuts the phone list into pages for the tile grid m_body and keeps the selection count, the page
 * navigator, the refresh button and the empty page in step with it. A list enters through
 * setDeviceList, is kept in m_phones with the add-phone record at its end, and reaches the grid
 * through showPage, which clamps the page number and passes on one slice. The grid reports by
 * signal how many tiles fit, which sets m_perPage and leads back to showPage. Selection changes
 * also come from the grid; they are posted to the message centre and end in updateSelectCount.
 */
#include "preview/PreviewWidget.h"

#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "config/RodeResourceConfig.h"
#include "phone_channels/ThreadPoolManager.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "preview/PageNavigator.h"
#include "preview/PreviewBody.h"
#include "preview/PreviewGeometry.h"
#include "shell/ConsoleGlobals.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"
#include "widgets/ButtonHoverWatcher.h"
#include "widgets/RodeMsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

using PreviewGeometry::scaled;

namespace {
// Read from the configuration at each call, so a changed setting counts from the next list or
// click on. With value 1 the empty page asks the user to select phones instead of adding one.
int previewPrevMode()
{
    return RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::prev_mode).toInt();
}

QLabel *imageLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(scaled(79, gScale), scaled(147, gScale));
    return label;
}
} // namespace

PreviewWidget::PreviewWidget(QWidget *parent)
    : QFrame(parent)
    , m_addRecord(new ItemInfo)
{
    // Single shot, because onRefreshCounterTimeout starts the timer again for each further step;
    // once the counter falls below zero nothing is left running.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(500);
    // The order matters: registerRefreshImages and onRefreshCounterTimeout pick by position, 0 for
    // the normal picture and 1 for the disabled one.
    m_refreshIcons << QStringLiteral(":/oper_refresh.png") << QStringLiteral(":/oper_refresh_disabled.png");

    m_body = new PreviewBody(this);
    m_body->hide();
    m_emptyFrame = new QFrame(this);
    m_addDeviceButton = new QPushButton(this);
    m_addDeviceButton->setObjectName(QStringLiteral("preview_body_nodevice"));
    m_addDeviceButton->setFixedSize(scaled(476, gScale), scaled(320, gScale));
    m_imageStack = new QStackedWidget(this);
    m_imageStack->setFixedSize(scaled(79, gScale), scaled(147, gScale));
    m_addImage = imageLabel("preview_label_adddeviceimage", this);
    m_selectImage = imageLabel("preview_label_selectdeviceimage", this);
    m_noMatchImage = imageLabel("preview_label_nofilterdeviceimage", this);
    m_imageStack->addWidget(m_addImage);
    m_imageStack->addWidget(m_selectImage);
    m_imageStack->addWidget(m_noMatchImage);
    // A child of m_addImage rather than of the stack, so the text appears and disappears with that
    // picture. No layout holds it, hence the fixed geometry.
    m_imageText = new QLabel(tr("Lb_NoDeviceAdd"), m_addImage);
    m_imageText->setObjectName(QStringLiteral("preview_label_adddevicetext"));
    m_imageText->setGeometry(0, scaled(87, gScale), m_imageStack->width(), scaled(20, gScale));
    m_imageText->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_hint = new QLabel(tr("Lb_NoDeviceNeedAdd"), this);
    m_hint->setObjectName(QStringLiteral("preview_label_adddevicetip"));

    m_bottomBar = new QWidget(this);
    m_bottomBar->setObjectName(QStringLiteral("preview_bottom_widget"));
    m_bottomBar->setFixedHeight(scaled(44, gScale));
    // Made first so that the label and the button stack above its free space.
    m_navigator = new PageNavigator(m_bottomBar);
    m_selectionLabel = new QLabel(m_bottomBar);
    m_selectionLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_refreshButton = new QPushButton(tr("Btn_RefreshPrev"), m_bottomBar);
    m_refreshButton->setObjectName(QStringLiteral("third_level_button"));
    m_refreshButton->setFixedHeight(m_bottomBar->height());
    m_refreshButton->setFixedWidth(scaled(100, gScale));

    auto *buttonLayout = new QVBoxLayout(m_addDeviceButton);
    buttonLayout->setContentsMargins(0, scaled(63, gScale), 0, scaled(63, gScale));
    buttonLayout->setSpacing(0);
    buttonLayout->addWidget(m_imageStack, 0, Qt::AlignHCenter);
    buttonLayout->addStretch();
    buttonLayout->addWidget(m_hint, 0, Qt::AlignHCenter);

    auto *frameLayout = new QHBoxLayout(m_emptyFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    frameLayout->addWidget(m_addDeviceButton, 0, Qt::AlignCenter);

    m_bottomLayout = new QHBoxLayout(m_bottomBar);
    m_bottomLayout->setContentsMargins(scaled(30, gScale), 0, scaled(30, gScale), 0);
    m_bottomLayout->addWidget(m_selectionLabel);
    m_bottomLayout->addStretch();
    m_bottomLayout->addWidget(m_refreshButton);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The grid and the empty frame share one row and are shown in turn, so the visible one gets
    // the whole area.
    row->addWidget(m_body);
    row->addWidget(m_emptyFrame);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addLayout(row);
    page->addWidget(m_bottomBar);

    registerRefreshImages(0);
    // No list is known yet, so the mode alone decides; setDeviceList chooses again with the phone
    // count and the filter.
    m_imageStack->setCurrentWidget(previewPrevMode() == 1 ? m_selectImage : m_addImage);

    connect(m_refreshButton, &QPushButton::clicked, this, &PreviewWidget::onRefreshClicked);
    connect(m_addDeviceButton, &QPushButton::clicked, this, &PreviewWidget::onBtnClickAddDevice);
    connect(m_body, &PreviewBody::numberPerPageChanged, this, &PreviewWidget::onPreviewNumPerPageChanged);
    connect(m_body, &PreviewBody::itemSelectChanged, this, &PreviewWidget::onItemSelectChanged);
    connect(m_body, &PreviewBody::itemsSelectChanged, this, &PreviewWidget::onItemsSelectChanged);
    connect(m_body, &PreviewBody::sigChangeNameTag, this, &PreviewWidget::sigChangeNameTag);
    connect(m_body, &PreviewBody::sigClickAddGroup, this, &PreviewWidget::sigClickAddGroup);
    connect(&m_refreshTimer, &QTimer::timeout, this, &PreviewWidget::onRefreshCounterTimeout);
    connect(m_navigator, &PageNavigator::selectPage, this, [this](int nPage) { showPage(nPage, true); });
    connect(m_body, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { emit sigCustomMenuWithGlobalPos(m_body->mapToGlobal(pos)); });

    // Until the first setDeviceList the list holds just the add-phone record, so a page size
    // reported early already has an entry to lay out.
    m_phones.append(m_addRecord.get());
}

// Defined here because the header only declares ItemInfo, and unique_ptr needs the complete type
// to delete the record.
PreviewWidget::~PreviewWidget() = default;

void PreviewWidget::registerRefreshImages(int index)
{
    const QString image = adjusteResourcePath(m_refreshIcons.at(index));
    ButtonHoverWatcher::get()->registerIcon(m_refreshButton, image, image, image,
                                            adjusteResourcePath(m_refreshIcons.at(1)));
}

// Expects the whole list, not one page. The pointers are kept, so the phones must stay alive until
// another list replaces them. Emptiness is judged before the add-phone record is appended: with no
// phones the large empty page appears, not a grid with a lone add tile.
void PreviewWidget::setDeviceList(const QList<ItemInfo *> &phones, bool resetPage, bool filtered)
{
    m_filtered = filtered;
    m_listLoading = false;
    m_body->setVisible(!phones.isEmpty());
    m_emptyFrame->setVisible(phones.isEmpty());
    m_imageStack->show();

    // The selection mode wins over the filter, and it asks the phone manager for the count because
    // the list given here may be empty although the account has phones. The hand cursor is set
    // just in the last case, the one in which onBtnClickAddDevice acts; keep both sets of
    // conditions alike.
    if (PhoneManager::getInstance()->phoneCount() > 0 && previewPrevMode() == 1) {
        m_hint->setText(tr("Lb_PlsSelectedDevices"));
        m_imageStack->setCurrentWidget(m_selectImage);
        m_addDeviceButton->setCursor(Qt::ArrowCursor);
    } else if (m_filtered) {
        m_hint->setText(tr("Lb_NoDeviceMeetFilter"));
        m_imageStack->setCurrentWidget(m_noMatchImage);
        m_addDeviceButton->setCursor(Qt::ArrowCursor);
    } else {
        const bool grouped = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::enableGroup).toBool();
        m_hint->setText(grouped ? tr("Lb_CurrentGroupHasNoDeviceNeedAdd") : tr("Lb_NoDeviceNeedAdd"));
        m_imageStack->setCurrentWidget(m_addImage);
        m_addDeviceButton->setCursor(Qt::PointingHandCursor);
    }

    m_phones = phones;
    m_phones.append(m_addRecord.get());
    // Must come before showPage, which clamps against the navigator's page count.
    m_navigator->setPageCount(PreviewGeometry::pageCount(m_phones.size(), m_perPage));
    showPage(resetPage ? 0 : m_currentPage, false);
}

// The phones and the page number stay as they were. The state lasts until setDeviceList clears the
// flag and shows the picture stack again; until then a click on the large button does nothing.
void PreviewWidget::showListLoading()
{
    m_listLoading = true;
    m_body->hide();
    m_emptyFrame->show();
    m_imageStack->hide();
    m_hint->setText(tr("Lb_LoadingDeviceList"));
    m_addDeviceButton->setCursor(Qt::ArrowCursor);
}

// Accepts any page number: one past the end becomes the last page, and a negative one, or a page
// count of zero, gives page 0. The refresh flag is passed on to the grid.
void PreviewWidget::showPage(int page, bool refresh)
{
    m_currentPage = page;
    if (m_currentPage >= m_navigator->pageCount())
        m_currentPage = m_navigator->pageCount() - 1;
    m_currentPage = qMax(0, m_currentPage);
    m_navigator->setCurrentPage(m_currentPage);

    // Has to precede setItems, or work that the new page puts into this pool would be cleared
    // along with the old.
    ThreadPoolManager::getInstance()->clear(ThreadPoolManager::DefaultPool);

    const int first = m_currentPage * m_perPage;
    // mid() stops at the end of the list, so the last page may be short: with 11 entries and 4 per
    // page, page 2 starts at 8 and gets 3 entries.
    const QList<ItemInfo *> entries = m_phones.mid(first, m_perPage);
    m_body->setItems(entries, refresh);
    updateSelectCount();
}

void PreviewWidget::refreshCurrentPage()
{
    showPage(m_currentPage, true);
}

void PreviewWidget::setPreviewSize(int orientation, int sizeKind)
{
    m_orientation = orientation;
    m_sizeKind = sizeKind;
    m_body->setPreviewSize(orientation, sizeKind);
}

void PreviewWidget::setRefreshButtonEnabled(bool enabled)
{
    m_refreshButton->setEnabled(enabled);
}

// The layout makes the button a child of the bottom bar and puts it leftmost. Its checked state is
// read at once, since no click reports a button that was checked beforehand. Passing the same
// button again does not connect it twice.
void PreviewWidget::setShowSelectedButton(QAbstractButton *button)
{
    if (!button)
        return;
    m_bottomLayout->insertWidget(0, button);
    connect(button, &QAbstractButton::clicked, this, &PreviewWidget::onShowSelectedClicked, Qt::UniqueConnection);
    m_onlySelected = button->isChecked();
    updateSelectCount();
}

void PreviewWidget::onShowSelectedClicked(bool)
{
    auto *button = qobject_cast<QAbstractButton *>(sender());
    if (button)
        m_onlySelected = button->isChecked();
    updateSelectCount();
}

int PreviewWidget::countSelected(const QList<ItemInfo *> &phones)
{
    int count = 0;
    for (const ItemInfo *phone : phones) {
        // Being selected is not enough: of three selected phones, one abnormal and one under
        // assistance, one is counted.
        if (phone && phone->isSelected() && !phone->isAbnormal() && !phone->isInAssistance())
            ++count;
    }
    return count;
}

// Counts over the whole list, not just the visible page. Without a signed-in user the label is
// emptied, yet the signal still carries the count; it is sent even when the number has not
// changed.
void PreviewWidget::updateSelectCount()
{
    const int count = countSelected(m_phones);
    if (!UserManager::getInstance()->username.isEmpty()) {
        const QString colour = getRGBAString(
            RodeResourceConfig::getInstance()->getConfig(QStringLiteral("QssColor"), QStringLiteral("text_theme_color")).toString());
        const QString text = m_onlySelected ? tr("Lb_SelectCountOnlyShowSelect") : tr("Lb_SelectCount");
        // Each arg() fills the lowest numbered marker left, so a translation must give the count
        // the lower number and the colour the higher.
        m_selectionLabel->setText(text.arg(count).arg(colour));
    } else {
        m_selectionLabel->clear();
    }
    // A resize sent while the window is being grabbed lands here: a painting
    // now would start inside that grab's painting.
    update();
    emit sigSelectCountChanged(count);
}

// Hands no new slice to the grid and leaves the thread pool alone, unlike showPage. The count is
// redone because a phone that has become abnormal drops out of it while still selected.
void PreviewWidget::refreshItemStates()
{
    m_body->refreshItemStates();
    updateSelectCount();
}

// Takes the same slice as showPage but leaves out entries without a guestuuid, so the result can
// be shorter than a page or empty.
QList<ItemInfo *> PreviewWidget::currentPageItems() const
{
    QList<ItemInfo *> items;
    for (ItemInfo *phone : m_phones.mid(m_currentPage * m_perPage, m_perPage)) {
        if (phone && !phone->guestuuid.isEmpty())
            items.append(phone);
    }
    return items;
}

void PreviewWidget::setSyncMode(bool on)
{
    m_body->setSyncMode(on);
}

void PreviewWidget::onPreviewNumPerPageChanged(int nNum)
{
    // A page size of zero would make every slice in showPage empty, so the former size stays in
    // force.
    if (nNum == 0)
        return;
    m_perPage = nNum;
    const int pages = PreviewGeometry::pageCount(m_phones.size(), nNum);
    m_navigator->setPageCount(pages);
    // The page number is kept, not the first visible phone: page 2 starts at entry 8 with 4 per
    // page, but at entry 12 with 6. If fewer pages remain, the last one is shown.
    if (m_currentPage >= pages)
        m_currentPage = pages - 1;
    showPage(m_currentPage, false);
}

void PreviewWidget::onItemSelectChanged(const QString &strUuid)
{
    ItemInfo *phone = PhoneManager::getInstance()->findItem(strUuid);
    // The phone may have left the manager since the tile was drawn; then only the count is renewed
    // and nothing is posted.
    if (!phone) {
        updateSelectCount();
        return;
    }
    if (m_body->isSyncMode()) {
        int selected = 0;
        // This counts every selected entry, including abnormal and assisted phones that
        // countSelected leaves out, so the limit can be reached while the label shows a lower
        // number.
        for (const ItemInfo *entry : qAsConst(m_phones)) {
            if (entry->isSelected())
                ++selected;
        }
        if (selected > gMaxSyncNum) {
            phone->setSelected(false, true);
            // Posted before the box opens, because exec() does not return until the user closes
            // it.
            MessageCenter::defaultCenter()->postModuleMessage("UPDATE_DATA", nullptr);
            // The tile's box follows the phone again at once, whatever the
            // page does with the posted change.
            m_body->refreshItemStates();
            RodeMsgBox box(tr("Tips_SelectCountReachLimitForSync").arg(gMaxSyncNum), RodeMsgBox::Information, this);
            box.addButton(tr("Btn_OK"), true, false, true);
            box.exec();
            updateSelectCount();
            return;
        }
    }
    MessageCenter::defaultCenter()->postModuleMessage("UPDATE_DATA", nullptr);
    updateSelectCount();
}

void PreviewWidget::onItemsSelectChanged()
{
    MessageCenter::defaultCenter()->postModuleMessage("UPDATE_DATA_FROM_PREVIEW", nullptr);
    updateSelectCount();
}

// The button fills the empty page, so clicks also arrive while it merely shows a hint; those are
// dropped. A signed-in user is sent to the payment page, anyone else to the login.
void PreviewWidget::onBtnClickAddDevice()
{
    if (m_filtered || m_listLoading)
        return;
    if (previewPrevMode() == 1 && PhoneManager::getInstance()->phoneCount() > 0)
        return;
    if (!UserManager::getInstance()->username.isEmpty()) {
        const QVariant page(QVariantList{0});
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("JUMP_TO_PAYMENT", &page);
    } else {
        MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("REQUEST_USER_LOGIN", nullptr);
    }
}

void PreviewWidget::onRefreshClicked()
{
    // A counter of -1 means idle. From 0 upwards a refresh is still being shown, and further
    // clicks are swallowed without another sigRefreshPrev.
    if (m_refreshCounter >= 0)
        return;
    m_refreshCounter = 1;
    onRefreshCounterTimeout();
    emit sigRefreshPrev();
}

// Called directly by the click, then by the timer. The first call finds 1, shows the disabled
// icon, counts down to 0 and starts the timer; the second, 500 ms later, finds 0, restores the
// normal icon, reaches -1 and resets the text.
void PreviewWidget::onRefreshCounterTimeout()
{
    const int index = m_refreshCounter != 0 ? 1 : 0;
    const QString image = adjusteResourcePath(m_refreshIcons.at(index));
    ButtonHoverWatcher::get()->registerIcon(m_refreshButton, image, image, image, image);
    --m_refreshCounter;
    if (m_refreshCounter < 0) {
        m_refreshButton->setProperty("refreshing", false);
        m_refreshButton->setText(tr("Btn_RefreshPrev"));
    } else {
        m_refreshTimer.start();
        m_refreshButton->setProperty("refreshing", true);
        m_refreshButton->setText(tr("Btn_RefreshingPrev"));
    }
    // Style sheet rules that depend on a property are not evaluated again when it changes;
    // polishing anew makes the "refreshing" look appear and vanish.
    QApplication::style()->unpolish(m_refreshButton);
    QApplication::style()->polish(m_refreshButton);
}

void PreviewWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The navigator is in no layout: it spans the full bar beneath the label and button, so its
    // width must follow the page by hand.
    m_navigator->setGeometry(0, 0, width(), m_bottomBar->height());
}
