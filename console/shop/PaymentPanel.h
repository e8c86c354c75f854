#pragma once

#include <QList>
#include <QWidget>

class PaymentMethodWidget;
class QLabel;
class QPushButton;

// Base of the shop's pages: the page's own selection button, which the shop
// page groups with the others, and the pay-type selector the pages share.
class PaymentPanel : public QWidget
{
    Q_OBJECT
public:
    PaymentPanel(PaymentMethodWidget *methodWidget, QWidget *parent);

    // Set by the page's constructor.
    QPushButton *panelButton = nullptr;
    // Not owned.
    PaymentMethodWidget *payMethodWidget = nullptr;

protected:
    // The page's button in the shop's left column; "type" is its place there.
    void makePanelButton(const QString &text, int type);
    // The pages' labels are styled by their object names.
    static QLabel *namedLabel(const QString &text, const char *name, QWidget *parent);

    // Lays the package tiles out in a row with a separator between
    // neighbours (kept in separators and reused) and the side margin after the
    // last; nothing while the account's package list is empty.
    template<typename Widget>
    static void layoutTileRow(QWidget *row, const QList<Widget *> &tiles, QList<QLabel *> &separators)
    {
        layoutWidgetRow(row, QList<QWidget *>(tiles.cbegin(), tiles.cend()), separators);
    }
    static void layoutWidgetRow(QWidget *row, const QList<QWidget *> &tiles, QList<QLabel *> &separators);

    // Tiles go at once from the page and are deleted when control returns
    // (one may be the sender of the click being handled).
    template<typename Widget>
    static void releaseWidgets(QList<Widget *> &widgets)
    {
        for (Widget *widget : qAsConst(widgets)) {
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        widgets.clear();
    }
};
