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
    // The pages' labels are styled by their object names.
    static QLabel *namedLabel(const QString &text, const char *name, QWidget *parent);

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
