/*
 * Rotates the adverts of one AdInfoManager list through a stack of picture widgets. The manager's
 * signal leads to checkShowAd, which hides the area or shows it and calls refreshItems to match
 * the number of widgets to the list. onTimeout then fades the first widget of m_items out over the
 * second and moves it to the end, so the order of m_items is the order of display. It runs on each
 * timer tick and directly from refreshItems.
 */
#include "extras/AdInfoSmallWidget.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "extras/AdInfoItemWidget.h"
#include "extras/AdInfoManager.h"
#include "phone_model/UserManager.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>

AdInfoSmallWidget::AdInfoSmallWidget(int kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    m_menuButton = new QPushButton(this);
    m_menuButton->setObjectName(QStringLiteral("adinfo_menubutton"));
    m_menuButton->setFixedSize(int(31 * gScale), int(31 * gScale));
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("adinfo_closebutton"));
    m_closeButton->setFixedSize(int(31 * gScale), int(31 * gScale));
    m_notShowAgain = new QAction(tr("Action_NotShowAgain"), this);
    m_notShowAgain->setCheckable(true);

    connect(m_notShowAgain, &QAction::triggered, this, &AdInfoSmallWidget::onmenuClickNotShowAgain);
    connect(m_menuButton, &QPushButton::clicked, this, &AdInfoSmallWidget::onbtnClickMenu);
    connect(m_closeButton, &QPushButton::clicked, this, &AdInfoSmallWidget::onbtnClickCloseAd);
    connect(&m_timer, &QTimer::timeout, this, &AdInfoSmallWidget::onTimeout);
    AdInfoManager *manager = AdInfoManager::getInstance();
    if (m_kind == 0)
        connect(manager, &AdInfoManager::queryAdInfoAfterLoginFinished, this, &AdInfoSmallWidget::checkShowAd);
    else
        connect(manager, &AdInfoManager::queryUpgradeAdInfoAfterLoginFinished, this,
                &AdInfoSmallWidget::checkShowAd);
    m_timer.setInterval(kRotationMsecs);
    m_timer.start();
}

QList<AdInfo> AdInfoSmallWidget::currentList() const
{
    AdInfoManager *manager = AdInfoManager::getInstance();
    return m_kind == 0 ? manager->afterLoginAds() : manager->productAds();
}

int AdInfoSmallWidget::indexInList(const QString &id) const
{
    AdInfoManager *manager = AdInfoManager::getInstance();
    return m_kind == 0 ? manager->indexOfAfterLoginAd(id) : manager->indexOfProductAd(id);
}

void AdInfoSmallWidget::enableAd()
{
    // Closing the area clears this flag, so adverts that arrive later do not bring it back; only
    // enableAd sets it again.
    m_allowed = true;
    checkShowAd();
}

void AdInfoSmallWidget::checkShowAd()
{
    if (!m_allowed || UserManager::getInstance()->username.isEmpty()) {
        hide();
        return;
    }
    if (currentList().isEmpty()) {
        hide();
        return;
    }
    show();
    refreshItems();
}

void AdInfoSmallWidget::onbtnClickCloseAd()
{
    m_allowed = false;
    hide();
}

void AdInfoSmallWidget::placeChrome()
{
    // The height depends on the width alone, 320 giving 180, so the resize caused by this call
    // asks for the same height and the sequence ends. Multiplying first keeps the integer division
    // from losing the ratio.
    setFixedHeight(width() * 9 / 16);
    m_menuButton->move(width() - m_closeButton->width() - m_menuButton->width(), 0);
    m_closeButton->move(width() - m_closeButton->width(), 0);
    // The buttons are raised above the pictures, which cover the whole area.
    m_menuButton->raise();
    m_closeButton->raise();
}

void AdInfoSmallWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeChrome();
    refreshItems();
}

void AdInfoSmallWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChrome();
    refreshItems();
}

void AdInfoSmallWidget::refreshItems()
{
    const QList<AdInfo> ads = currentList();
    if (ads.isEmpty())
        return;
    int wanted = ads.size();
    // A lone advert fades into a copy of itself, so there is always a second picture.
    if (m_rotate && ads.size() == 1)
        wanted = 2;
    while (m_items.size() < wanted) {
        auto *item = new AdInfoItemWidget(this);
        item->hide();
        m_items.append(item);
    }
    // Surplus widgets leave m_items at once but are deleted later, since a fade may still refer to
    // them.
    while (m_items.size() > wanted) {
        AdInfoItemWidget *item = m_items.takeLast();
        item->hide();
        item->setParent(nullptr);
        item->deleteLater();
    }

    // Widgets that have an advert keep it, and new ones, known by their empty id, take the advert
    // after the one before them. With three adverts and only new widgets, the indexes are 1, 2, 0;
    // with one advert both widgets get 0.
    int cursor = 0;
    for (AdInfoItemWidget *item : qAsConst(m_items)) {
        if (!item->id().isEmpty()) {
            const int index = indexInList(item->id());
            if (index >= 0)
                cursor = index;
        } else {
            cursor = cursor + 1 < ads.size() ? cursor + 1 : 0;
            item->setAdInfo(ads.at(cursor));
        }
    }

    // Restarting an active timer gives the fade begun below a full interval before the next one.
    if (m_rotate && m_timer.isActive())
        m_timer.start();
    onTimeout();
}

void AdInfoSmallWidget::onTimeout()
{
    if (m_items.isEmpty())
        return;
    AdInfoItemWidget *front = m_items.first();
    front->setParent(this);
    // Lowering the front picture keeps it beneath the buttons; the second one then goes directly
    // under it, to show through as the front fades.
    front->lower();
    front->setGeometry(0, 0, width(), height());
    front->show();
    if (!m_rotate || m_items.size() < 2)
        return;
    AdInfoItemWidget *second = m_items.at(1);
    second->setGeometry(0, 0, width(), height());
    second->stackUnder(front);
    second->show();

    // An effect belongs to one widget: each fade gets its own, released with it.
    auto *effect = new QGraphicsOpacityEffect(front);
    front->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", front);
    animation->setDuration(kFadeMsecs);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    // The widget can be deleted before the fade ends, so the handler holds a guarded pointer.
    QPointer<AdInfoItemWidget> faded(front);
    connect(animation, &QPropertyAnimation::finished, this, [this, faded, animation] {
        animation->deleteLater();
        if (!faded)
            return;
        faded->setGraphicsEffect(nullptr);
        // A widget that refreshItems took out during the fade is no longer found and must not be
        // added again. Otherwise A, B, C becomes B, C, A, and the next fade goes from B to C.
        if (m_items.removeOne(faded.data())) {
            m_items.append(faded.data());
            faded->hide();
        }
    });
    animation->start();
}

void AdInfoSmallWidget::onbtnClickMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("adinfo_menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The action belongs to this widget, so it and its check mark outlive the menu, which is made
    // anew for each click.
    menu->addAction(m_notShowAgain);
    m_menu = menu;
    const QPoint corner = m_menuButton->mapToGlobal(QPoint(m_menuButton->width(), m_menuButton->height()));
    // The menu's right edge lines up with the button's: for a corner at x = 500 and a menu 120
    // wide it starts at 381. The width is known only once the action has been added.
    menu->exec(QPoint(corner.x() - menu->sizeHint().width() + 1, corner.y() + 3));
    // exec returns after the menu has closed; the guarded pointer is null if closing has already
    // deleted it.
    if (m_menu)
        m_menu->deleteLater();
    // The open menu takes the mouse, so the button may not notice the pointer leaving; this event
    // clears its hover state.
    QCoreApplication::postEvent(m_menuButton, new QEvent(QEvent::Leave));
}

void AdInfoSmallWidget::onmenuClickNotShowAgain(bool bChecked)
{
    AdInfoItemWidget *front = nullptr;
    // During a fade two pictures are visible; the first found is the one fading out.
    for (AdInfoItemWidget *item : qAsConst(m_items)) {
        if (!item->isHidden()) {
            front = item;
            break;
        }
    }
    if (!front)
        return;
    RodeConfig *config = RodeConfig::getInstance();
    QStringList ids =
        AdInfoManager::notShownIds(config->getRodeConfig(ConfigKeys::Preference::notshowad).toString());
    if (bChecked) {
        if (!ids.contains(front->id()))
            ids.append(front->id());
    } else {
        ids.removeAll(front->id());
    }
    // Only the setting changes: "3,7" with 9 added becomes "3,7,9". Adverts already in the lists
    // stay until they are emptied, as the ids are compared when a reply is read.
    config->setRodeConfig(ConfigKeys::Preference::notshowad, ids.join(QLatin1Char(',')));
}
