/*
 * Builds a fixed four-column header on its own label model, and sends mouse presses and releases
 * through passOn(). QHeaderView can only make all sections clickable or none, so passOn() switches
 * the flag just while the base class handles one event.
 */
#include "scripts/HeaderView.h"

#include "util/DisplayScale.h"
#include "widgets/headerProxy.h"

#include <QMouseEvent>
#include <QStandardItemModel>

HeaderView::HeaderView(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_labels(new QStandardItemModel(this))
{
    m_labels->setHorizontalHeaderLabels({QString(), tr("Btn_Name"), tr("Btn_CreateTime"), tr("Btn_Operate")});
    setModel(m_labels);
    setMouseTracking(true);
    setSortIndicatorShown(true);
    setSortIndicator(0, Qt::AscendingOrder);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFixedHeight(scaledPixels(21));
    setSectionResizeMode(QHeaderView::Fixed);
    // Section 3 gets no width below: as the last one it fills what the others leave.
    setStretchLastSection(true);
    resizeSection(0, scaledPixels(30));
    resizeSection(1, scaledPixels(180));
    resizeSection(2, scaledPixels(185));
    setSectionsClickable(true);
    auto *arrows = new headerProxy;
    // setStyle() does not take ownership, so the header becomes the style's parent and deletes it.
    arrows->setParent(this);
    setStyle(arrows);
}

template<typename Handle> void HeaderView::passOn(QMouseEvent *event, Handle handle)
{
    const int section = logicalIndexAt(orientation() == Qt::Horizontal ? event->pos().x() : event->pos().y());
    const bool inert = section == 0 || section == 3;
    if (inert)
        setSectionsClickable(false);
    handle(event);
    setSectionsClickable(true);
}

void HeaderView::mousePressEvent(QMouseEvent *event)
{
    passOn(event, [this](QMouseEvent *e) { QHeaderView::mousePressEvent(e); });
}

void HeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    passOn(event, [this](QMouseEvent *e) { QHeaderView::mouseReleaseEvent(e); });
}
