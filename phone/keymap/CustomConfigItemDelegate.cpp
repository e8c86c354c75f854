/*
 * Paints the rows of the configuration list from the DBItem stored under Qt::UserRole. paint picks
 * the look by rowKind: 0 is a configuration with radio mark, name and icons, 1 a plain text row, 2
 * a row with an add picture and a line below. Icon positions come from ConfigListGeometry, so
 * drawing follows the same layout as the pointer areas.
 */
#include "keymap/CustomConfigItemDelegate.h"

#include "config/DevodGlobals.h"
#include "config/RodeResourceConfig.h"
#include "keymap/ConfigListGeometry.h"
#include "keymap/DBItem.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap picture(const char *path)
{
    return QPixmap(adjusteResourcePath(QLatin1String(path)));
}

void drawCentred(QPainter *painter, const QRect &row, int left, const QPixmap &pixmap)
{
    // The pixmap keeps its own size: one 16 high in a row 30 high starts 7 below the row's top.
    painter->drawPixmap(left, row.y() + (row.height() - pixmap.height()) / 2, pixmap);
}

const char *iconPath(ConfigListGeometry::IconKind kind, const DBItem &item)
{
    switch (kind) {
    case ConfigListGeometry::Reload:
        // The hover pictures follow flags in the item, since option.state tells only that the
        // pointer is over the row, not over which icon.
        return item.reloadHover ? ":/keymapping/keymapping_reload_hover.png" : ":/keymapping/keymapping_reload.png";
    case ConfigListGeometry::Delete:
        return item.deleteHover ? ":/keymapping/keymapping_remove_hover.png" : ":/keymapping/keymapping_remove.png";
    case ConfigListGeometry::Rename:
        break;
    }
    return item.editHover ? ":/keymapping/keymapping_edit_hover.png" : ":/keymapping/keymapping_edit.png";
}

} // namespace

CustomConfigItemDelegate::CustomConfigItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QSize CustomConfigItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The height is the same for all row kinds and is cut to whole pixels: a scale of 1.25 gives
    // 37.
    return QSize(option.rect.width(), int(30 * gScale));
}

void CustomConfigItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    if (index.column() != 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QVariant value = index.data(Qt::UserRole);
    const DBItem item = value.canConvert<DBItem>() ? value.value<DBItem>() : DBItem();
    // Leaves before painter->save(), so save and restore stay paired; such a row is left
    // unpainted.
    if (item.origin == -1)
        return;
    const QRect row = option.rect;
    const double s = gScale;
    const bool hovered = option.state & QStyle::State_MouseOver;
    painter->save();
    QFont font = option.font;
    font.setPixelSize(12 + getFontFactor());
    painter->setFont(font);
    switch (item.rowKind) {
    case 0: {
        painter->fillRect(row, themeColor(hovered ? "t2_hover_color" : "t2_color"));
        drawCentred(painter, row, int(row.x() + 10 * s),
                    picture(item.current ? ":/radio_checked.png" : ":/radio_unchecked.png"));
        painter->setPen(themeColor("controls_text_color"));
        const QString text = index.data(Qt::DisplayRole).toString();
        // Half the row's width bounds the name, and longer text is clipped: at scale 1 in a row
        // 200 wide it spans x 30 to 130, clear of the icons.
        painter->drawText(QRect(int(row.x() + 30 * s), row.y(), row.width() / 2, row.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, text);
        for (const ConfigListGeometry::IconArea &icon : ConfigListGeometry::iconRects(row, item, s)) {
            // Scaled to the square from iconRects whatever the picture's own size, so that the
            // icon fills the place its pointer area surrounds.
            const QPixmap pixmap = picture(iconPath(icon.kind, item))
                                       .scaled(icon.rect.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
            painter->drawPixmap(icon.rect.topLeft(), pixmap);
        }
        break;
    }
    case 1:
        painter->setPen(themeColor("controls_text_color"));
        // This kind keeps the hover colour all the time, so it does not react to the pointer.
        painter->fillRect(row, themeColor("t2_hover_color"));
        painter->drawText(QRect(int(row.x() + 10 * s), row.y(), int(row.width() - 10 * s), row.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, item.name);
        break;
    case 2: {
        painter->setPen(themeColor("controls_text_color"));
        painter->fillRect(row, themeColor(hovered ? "t2_hover_color" : "t2_color"));
        drawCentred(painter, row, int(row.x() + 10 * s), picture(":/add_btn.png"));
        painter->drawText(QRect(int(row.x() + 30 * s), row.y(), int(row.width() - 10 * s), row.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, item.name);
        // The pen changes only after the text is drawn, or the text would take the line's colour.
        painter->setPen(themeColor("separate_line_color"));
        // The row's last pixel line, 29 for a row at y 0 and 30 high; one further down would
        // belong to the next row.
        const int bottom = row.y() + row.height() - 1;
        painter->drawLine(int(row.x() + 10 * s), bottom, int(row.x() + row.width() - 10 * s), bottom);
        break;
    }
    default:
        break;
    }
    // Undoes the font and pen set above, so they do not carry over to the next item painted.
    painter->restore();
}
