/*
 * Builds a checkable tile of fixed, scaled size whose single centred label shows the module's name
 * and fills the whole button.
 */
#include "shop/WindowCountGroupWidget.h"

#include "util/DisplayScale.h"

#include <QLabel>
#include <QVBoxLayout>

WindowCountGroupWidget::WindowCountGroupWidget(const WindowCountModule &module, QWidget *parent)
    : QPushButton(parent)
    , m_module(module)
{
    setCheckable(true);
    setFixedSize(scaledPixels(320), scaledPixels(50));
    m_headLabel = new QLabel(module.moduleName, this);
    m_headLabel->setObjectName(QStringLiteral("windowcountitem_headtext"));
    // The label covers the button, so without this it could take the mouse events meant for the
    // button under it.
    m_headLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_headLabel->setProperty("checked", QStringLiteral("0"));
    m_headLabel->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_headLabel);
}
