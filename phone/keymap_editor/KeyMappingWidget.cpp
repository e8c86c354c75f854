#include "keymap_editor/KeyMappingWidget.h"

KeyMappingWidget::KeyMappingWidget(QWidget *parent)
    : QWidget(parent)
    , BossKeyProcessor(this)
{
}

KeyMappingWidget::~KeyMappingWidget()
{
    if (&KeyMappingEditor::current() == this)
        KeyMappingEditor::setCurrent(nullptr);
}

void KeyMappingWidget::refreshVisibility()
{
    if (m_mode == 2 && itemCount() == 0) {
        m_mode = 0;
        hide();
    }
}

void KeyMappingWidget::quitAll()
{
    m_mode = 0;
}

void KeyMappingWidget::reload(bool notify)
{
    Q_UNUSED(notify)
}

void KeyMappingWidget::resizeItems(int x, int y, int width, int height)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    Q_UNUSED(width)
    Q_UNUSED(height)
}

void KeyMappingWidget::setCurrentApp(const QString &package, bool notFirst)
{
    Q_UNUSED(notFirst)
    m_package = package;
}

void KeyMappingWidget::applyToRuntime()
{
}
