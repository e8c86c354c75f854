#pragma once

#include "keymap/DBItem.h"

#include <QList>
#include <QListView>

class CustomConfigItemModel;
class CustomConfigItemDelegate;

// The drop-down list of the configuration combo box. Hovering a row lights
// its icons and shows tool tips; a left release becomes create, restore,
// delete, rename or choose (the panel's event filter hands the release in).
class CustomConfigListView : public QListView
{
    Q_OBJECT
public:
    explicit CustomConfigListView(QWidget *parent = nullptr);

    QList<DBItem> items() const;
    void setItems(const QList<DBItem> &items);
    void setItem(const DBItem &item, const QModelIndex &index);
    CustomConfigItemModel *configModel() const { return m_model; }

    // True when the release was consumed (the popup stays open).
    bool handleRelease(QMouseEvent *event);

signals:
    void sigItemAdd();
    void sigItemReload(QString name);
    void sigItemDelete(QString name);
    void sigItemRename(QString name);
    void sigbodyClick(QModelIndex index);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Asks with OK and Cancel; true for OK.
    bool confirm(const QString &text);

    CustomConfigItemModel *m_model;
    CustomConfigItemDelegate *m_delegate;
    int m_tipRow = -1;
};
