#pragma once

#include "shop/ShopRecords.h"

#include <QPushButton>

class DownloadImageLabel;
class QLabel;

// The tile of a package with its own icon: the icon and the name.
class CustomSetmealItemWidget : public QPushButton
{
    Q_OBJECT
public:
    CustomSetmealItemWidget(const ShopPackage &package, const QString &iconUrl, QWidget *parent);

    const ShopPackage &package() const { return m_package; }
    QLabel *nameLabel() const { return m_nameLabel; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setToggleLook();

    bool m_hovered = false;
    ShopPackage m_package;
    DownloadImageLabel *m_iconLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
};
