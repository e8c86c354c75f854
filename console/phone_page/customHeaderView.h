#pragma once

#include <QHeaderView>

// A header whose sections are clickable, with the pointing hand over them.
class customHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    customHeaderView(Qt::Orientation orientation, QWidget *parent);
};
