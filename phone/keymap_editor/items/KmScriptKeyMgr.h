#pragma once

#include "keymap_editor/items/KmTouchMgr.h"

// A key that runs a script: a macro (touch kind 2) or a recorded script
// (touch kind 4). The circle's value holds the script or the script's name;
// a setting button beside the circle edits it.
class KmScriptKeyMgr : public KmTouchMgr
{
    Q_OBJECT
public:
    // The pictures and hint style of a kind.
    struct Look
    {
        const char *circle;
        const char *circleSelected;
        const char *button;
        const char *buttonHover;
        int hintStyle;
    };

    QString script() const;

    void paintEdit(QPainter *painter) override;
    void paintHint(QPainter *painter, int transparency) override;
    void updateHover(const QPoint &position) override;
    bool contains(const QPoint &position) const override;
    QString toolTipAt(const QPoint &position) const override;
    QRect deleteButtonRect() const override;
    QRect settingButtonRect() const override;
    QPixmap paintSettingButton() const override;
    QSize settingButtonSize() const override;

protected:
    KmScriptKeyMgr(int itemId, const QPoint &position, int key, const QString &script, const QString &description,
                   int touchKind, const Look &look, QObject *parent);

    // The tip over the setting button.
    virtual QString settingTip() const = 0;

private:
    Look m_look;
};
