#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class ItemInfo;

// One group of phones. The view flags belong to the list views; the model
// never touches them after creating the group. A group does not own its
// phones: the model (or, for copies, the caller) does.
class GroupInfo : public QObject
{
    Q_OBJECT
public:
    explicit GroupInfo(QObject *parent = nullptr);

    QString groupid;
    QString groupname;
    bool isdefault = false;
    bool hovered = false;
    bool actionsVisible = false;
    bool editHovered = false;
    bool editPressed = false;
    bool deleteHovered = false;
    bool deletePressed = false;
    bool expanded = false;
    bool highlighted = false;
    // The shop and redeem lists keep a package's module code here.
    QVariant tag;
    QList<ItemInfo *> phones;
};
