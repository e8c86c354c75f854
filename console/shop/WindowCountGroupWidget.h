#pragma once

#include "shop/ShopRecords.h"

#include <QPushButton>

class QLabel;

// The tile of one module of the window-count list.
class WindowCountGroupWidget : public QPushButton
{
    Q_OBJECT
public:
    WindowCountGroupWidget(const WindowCountModule &module, QWidget *parent);

    const WindowCountModule &module() const { return m_module; }
    QLabel *headLabel() const { return m_headLabel; }

private:
    WindowCountModule m_module;
    QLabel *m_headLabel = nullptr;
};
