#pragma once

#include "devod_global.h"

#include <QHeaderView>

class QStandardItemModel;

// The header of the script list: a margin, Name, Create time and Actions.
// Only Name and Create time sort; clicks on the other two neither sort nor
// move the indicator.
class DEVOD_EXPORT HeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit HeaderView(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Passes the event on with sections 0 and 3 not clickable.
    template<typename Handle> void passOn(QMouseEvent *event, Handle handle);

    QStandardItemModel *m_labels = nullptr;
};
