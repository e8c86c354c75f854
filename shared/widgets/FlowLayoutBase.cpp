/*
 * Holds the items of a flow layout and works out its spacings. Items come in through addItem and
 * leave through takeAt, which hands them to the caller; those still held are deleted with the
 * layout. A spacing is looked for in the stored value, then at the parent, then in the style of
 * the item's widget.
 */
#include "widgets/FlowLayoutBase.h"

#include <QWidget>

FlowLayoutBase::FlowLayoutBase(QWidget *parent, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_hSpace(hSpacing)
    , m_vSpace(vSpacing)
{
}

FlowLayoutBase::~FlowLayoutBase()
{
    // Named with its class because the derived part is already gone in this destructor.
    while (QLayoutItem *item = FlowLayoutBase::takeAt(0))
        delete item;
}

void FlowLayoutBase::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayoutBase::count() const
{
    return m_items.size();
}

QLayoutItem *FlowLayoutBase::itemAt(int index) const
{
    // An index out of range gives null, which is how callers of a QLayout find the end of the
    // items.
    return m_items.value(index);
}

QLayoutItem *FlowLayoutBase::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

QSize FlowLayoutBase::minimumSize() const
{
    int width = -1;
    int height = -1;
    for (QLayoutItem *item : m_items) {
        const QSize size = item->minimumSize();
        width = qMax(width, size.width());
        height = qMax(height, size.height());
    }
    // The left margin stands for all four sides, which FlowLayout's constructors set to one value.
    const int margin = contentsMargins().left();
    return QSize(width + 2 * margin, height + 2 * margin);
}

int FlowLayoutBase::horizontalSpacing() const
{
    return m_hSpace >= 0 ? m_hSpace : spacingFromStyle(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayoutBase::verticalSpacing() const
{
    return m_vSpace >= 0 ? m_vSpace : spacingFromStyle(QStyle::PM_LayoutVerticalSpacing);
}

int FlowLayoutBase::horizontalSpacingFor(QLayoutItem *item) const
{
    const int space = horizontalSpacing();
    const QWidget *widget = item->widget();
    // An item without a widget has no style to ask, so -1 can still be returned for it.
    if (space != -1 || !widget)
        return space;
    return widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
}

int FlowLayoutBase::verticalSpacingFor(QLayoutItem *item) const
{
    const int space = verticalSpacing();
    const QWidget *widget = item->widget();
    if (space != -1 || !widget)
        return space;
    return widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical);
}

int FlowLayoutBase::spacingFromStyle(QStyle::PixelMetric metric) const
{
    QObject *owner = parent();
    if (!owner)
        return -1;
    // A layout's parent is either a widget or another layout, which is what the cast to QLayout
    // below relies on.
    if (owner->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    return static_cast<QLayout *>(owner)->spacing();
}
