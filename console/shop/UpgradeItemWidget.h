#pragma once

#include "shop/ShopRecords.h"

#include <QPushButton>

class FlowLayout;
class QLabel;
class QVBoxLayout;
class QVariant;

// The tile of one upgrade package: what the phones become, as chips, and the
// average price per phone for the phones chosen. Every tile blanks its price
// when the page starts asking for new ones ("START_CALC_PRICE").
class UpgradeItemWidget : public QPushButton
{
    Q_OBJECT
public:
    UpgradeItemWidget(const UpgradePackage &package, QWidget *parent);
    ~UpgradeItemWidget() override;

    void setAveragePrice(const QString &text);
    void setNotice(const QString &text);

    const UpgradePackage &package() const { return m_package; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *noticeLabel() const { return m_noticeLabel; }
    QLabel *averagePriceLabel() const { return m_averagePriceLabel; }
    QWidget *chipContainer() const { return m_chipContainer; }
    // gver, cpu, ram, disk, description.
    QList<QLabel *> chips() const;
    bool priceBelow() const { return m_priceBelow; }

    // Where the price goes in a tile of this width and how wide a line of
    // text may be: beside the texts while the widest of them fits there.
    struct Arrangement
    {
        bool priceBelow = false;
        int textRoom = 0;
    };
    static Arrangement arrange(int tileWidth, int sideMargins, int priceWidth, int widestText);

public slots:
    void onStartCalcSinglePrice(QVariant *payload = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateHeight();

    UpgradePackage m_package;
    QWidget *m_leftPane = nullptr;
    QWidget *m_rightPane = nullptr;
    QWidget *m_titleRow = nullptr;
    FlowLayout *m_titleFlow = nullptr;
    QLabel *m_titleLabel = nullptr;
    QWidget *m_chipContainer = nullptr;
    QLabel *m_descriptionChip = nullptr;
    QLabel *m_noticeLabel = nullptr;
    QLabel *m_gverChip = nullptr;
    QLabel *m_cpuChip = nullptr;
    QLabel *m_ramChip = nullptr;
    QLabel *m_diskChip = nullptr;
    QLabel *m_averagePriceLabel = nullptr;
    QLabel *m_averageDescriptionLabel = nullptr;
    FlowLayout *m_chipLayout = nullptr;
    QLabel *m_separator = nullptr;
    QVBoxLayout *m_leftLayout = nullptr;
    QVBoxLayout *m_rightLayout = nullptr;
    bool m_priceBelow = false;
    bool m_updatingHeight = false;
};
