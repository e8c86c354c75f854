#pragma once

#include "devod_global.h"
#include "widgets/FlowLayoutBase.h"

// Places its widgets left to right and wraps them into rows, so a panel's
// height follows its width. The first widget of a row is never wrapped.
class DEVOD_EXPORT FlowLayout : public FlowLayoutBase
{
public:
    explicit FlowLayout(QWidget *parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    explicit FlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;

private:
    int doLayout(const QRect &rect, bool testOnly) const;
};
