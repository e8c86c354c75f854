#pragma once

#include <QPixmap>
#include <QPushButton>

// A page button of the main window: a picture and a text centred together,
// drawn in the theme's colours for normal, hovered and checked.
class MainPageButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MainPageButton(QWidget *parent = nullptr);
    MainPageButton(const QString &text, QWidget *parent = nullptr);
    MainPageButton(const QIcon &icon, const QString &text, QWidget *parent = nullptr);

    void setIcons(const QPixmap &normal, const QPixmap &checked);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_normalPixmap;
    QPixmap m_checkedPixmap;
    bool m_hovered = false;
};
