#pragma once

#include "shop/ShopRecords.h"

#include <QPushButton>

class MaskLabel;
class QLabel;

// An option tile: a duration with its price, an optional badge and a busy
// overlay while a page waits for something about it.
class PaymentItemWidget : public QPushButton
{
    Q_OBJECT
public:
    PaymentItemWidget(const ShopOption &option, QWidget *parent);

    void setOption(const ShopOption &option);
    void showBusy();
    void hideBusy();

    const ShopOption &option() const { return m_option; }
    QLabel *headLabel() const { return m_headLabel; }
    MaskLabel *badge() const { return m_badge; }
    QLabel *priceLabel() const { return m_priceLabel; }
    QLabel *contentLabel() const { return m_contentLabel; }
    QWidget *busyOverlay() const { return m_busyOverlay; }

    // The card of an option or upgrade tile: a left pane, a dashed line and
    // the price pane.
    static void layOutCard(QWidget *tile, QWidget *left, QWidget *separator, QWidget *right);
    // The badge's style sheet at the current display scale.
    static QString badgeStyleSheet();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ShopOption m_option;
    QLabel *m_headLabel = nullptr;
    MaskLabel *m_badge = nullptr;
    QLabel *m_priceLabel = nullptr;
    QLabel *m_contentLabel = nullptr;
    QWidget *m_pricePane = nullptr;
    QWidget *m_busyOverlay = nullptr;
};
