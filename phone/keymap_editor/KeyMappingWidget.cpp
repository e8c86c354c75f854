#include "keymap_editor/KeyMappingWidget.h"

#include "input/OverlaySnapshot.h"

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

void KeyMappingWidget::setMode(int mode)
{
    m_mode = mode;
    // The controller thread reads the mode on every poll.
    OverlaySnapshot::setMode(mode);
}

void KeyMappingWidget::refreshVisibility()
{
    if (m_mode == 2 && itemCount() == 0) {
        setMode(0);
        hide();
    }
}

void KeyMappingWidget::quitAll()
{
    setMode(0);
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
