/*
 * Supplies what the shop's pages share: the checkable selection button, labels named for styling,
 * and a row of tiles divided by thin separators. The row's layout is built anew on each call,
 * while its separators and its TileRowFit are kept, so a page must pass the same separator list
 * each time.
 */
#include "shop/PaymentPanel.h"

#include "phone_model/PhoneManager.h"
#include "shop/TileRowFit.h"
#include "util/DisplayScale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

PaymentPanel::PaymentPanel(PaymentMethodWidget *methodWidget, QWidget *parent)
    : QWidget(parent)
    , payMethodWidget(methodWidget)
{
}

QLabel *PaymentPanel::namedLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

void PaymentPanel::layoutWidgetRow(QWidget *row, const QList<QWidget *> &tiles, QList<QLabel *> &separators)
{
    if (PhoneManager::getInstance()->packageList().isEmpty())
        return;
    for (QLabel *separator : qAsConst(separators))
        separator->hide();
    // A widget takes no second layout while it has one. Deleting the old layout leaves the tiles
    // and separators alive.
    delete row->layout();
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < tiles.size(); ++i) {
        layout->addWidget(tiles.at(i));
        if (i == tiles.size() - 1)
            break;
        if (i >= separators.size()) {
            QLabel *separator = namedLabel(QString(), "payment_setmeal_button_separate", row);
            separator->setFixedSize(1, scaledPixels(16));
            separators.append(separator);
        }
        separators.at(i)->show();
        layout->addWidget(separators.at(i), 0, Qt::AlignVCenter);
    }
    layout->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Fixed));
    layout->addSpacing(scaledPixels(30));
    auto *fit = row->findChild<TileRowFit *>(QString(), Qt::FindDirectChildrenOnly);
    if (!fit)
        fit = new TileRowFit(row);
    // The second value is the width the tiles cannot use: a pixel per separator plus the side
    // margin. Four tiles at a scale of 1 give 3 + 30 = 33; qMax keeps an empty row from adding -1.
    fit->setTiles(tiles, qMax(0, tiles.size() - 1) + scaledPixels(30));
}

void PaymentPanel::makePanelButton(const QString &text, int type)
{
    panelButton = new QPushButton(text, this);
    panelButton->setProperty("type", type);
    panelButton->setObjectName(QStringLiteral("payment_selectpage_button"));
    panelButton->setCheckable(true);
}
