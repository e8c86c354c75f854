#pragma once

#include "devod_global.h"

#include <QLayout>
#include <QList>
#include <QStyle>

// What every flow layout shares: the list of items it owns, and spacings
// where a negative value asks the parent's style, then the item's own.
class DEVOD_EXPORT FlowLayoutBase : public QLayout
{
public:
    ~FlowLayoutBase() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    // The largest minimum of the items in each direction, plus the margins.
    QSize minimumSize() const override;

    // The stored spacing, else the parent's; -1 when neither says.
    int horizontalSpacing() const;
    int verticalSpacing() const;

protected:
    FlowLayoutBase(QWidget *parent, int hSpacing, int vSpacing);

    // The spacing after an item: as above, else the item widget's style
    // spacing between two push buttons.
    int horizontalSpacingFor(QLayoutItem *item) const;
    int verticalSpacingFor(QLayoutItem *item) const;
    int spacingFromStyle(QStyle::PixelMetric metric) const;

    QList<QLayoutItem *> m_items;

private:
    int m_hSpace;
    int m_vSpace;
};
