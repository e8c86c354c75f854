/*
 * Builds the toolbar buttons for the preview tiles' orientation and size and keeps three things in
 * step: the checked buttons, the two stored numbers and the preview. restore goes from the
 * preferences to the buttons, while changeMode goes from the buttons to the preferences and the
 * preview. restore does not touch the preview, so applyToPreview has to follow it for the saved
 * choice to show. The custom width takes its own path: the slider's value is saved at once, and a
 * timer marks when it has settled.
 */
#include "phone_page/PreviewViewSettings.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "preview/PreviewWidget.h"
#include "util/DisplayScale.h"
#include "widgets/NotAutoHideMenu.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

// The objects made here hang from the page, except the menu, which the destructor deletes.
PreviewViewSettings::PreviewViewSettings(QWidget *page, QWidget *toolbarPage, QHBoxLayout *layout,
                                         PreviewWidget *preview)
    : QObject(page)
    , m_preview(preview)
{
    auto separator = [toolbarPage] {
        auto *label = new QLabel(toolbarPage);
        label->setObjectName(QStringLiteral("separate_label2"));
        label->setFixedSize(scaledPixels(1), scaledPixels(24));
        return label;
    };
    auto button = [page](const char *name, bool checkable, int width) {
        auto *b = new QPushButton(page);
        b->setObjectName(QLatin1String(name));
        b->setCheckable(checkable);
        b->setFixedSize(scaledPixels(width), scaledPixels(24));
        return b;
    };
    m_horizontalButton = button("previewitem_horizontal", true, 24);
    m_verticalButton = button("previewitem_vertical", true, 24);
    m_bigButton = button("previewitem_big", true, 24);
    m_middleButton = button("previewitem_middle", true, 24);
    m_smallButton = button("previewitem_small", true, 24);
    m_customSizeButton = button("previewitem_customsize", true, 24);
    m_customDropDown = button("previewitem_customsize_dropdown", false, 10);
    // These two match the start values 0 and 0 of the members, portrait and medium, until restore
    // runs.
    m_verticalButton->setChecked(true);
    m_middleButton->setChecked(true);
    m_horizontalButton->setToolTip(
        QCoreApplication::translate("DuvurAvoriveWidget", "ToolTip_LandscapeTiles"));
    m_verticalButton->setToolTip(QCoreApplication::translate("DuvurAvoriveWidget", "ToolTip_PortraitTiles"));
    m_bigButton->setToolTip(QCoreApplication::translate("DuvurAvoriveWidget", "ToolTip_LargeTiles"));
    m_middleButton->setToolTip(QCoreApplication::translate("DuvurAvoriveWidget", "ToolTip_MediumTiles"));
    m_smallButton->setToolTip(QCoreApplication::translate("DuvurAvoriveWidget", "ToolTip_SmallTiles"));
    m_customSizeButton->setToolTip(QCoreApplication::translate("DuvurAvoriveWidget", "ToolTip_CustomTiles"));
    m_customDropDown->setToolTip(QCoreApplication::translate("DuvurAvoriveWidget", "ToolTip_SetCustomTiles"));

    // Exclusive groups keep one button of each set checked, so changeMode can simply ask which one
    // it is. The drop-down is not checkable and stays out of the groups.
    m_orientationGroup = new QButtonGroup(page);
    m_orientationGroup->setExclusive(true);
    m_orientationGroup->addButton(m_horizontalButton);
    m_orientationGroup->addButton(m_verticalButton);
    m_sizeGroup = new QButtonGroup(page);
    m_sizeGroup->setExclusive(true);
    for (QPushButton *b : { m_bigButton, m_middleButton, m_smallButton, m_customSizeButton })
        m_sizeGroup->addButton(b);

    layout->addSpacing(scaledPixels(10));
    layout->addWidget(separator(), 0, Qt::AlignCenter);
    layout->addSpacing(scaledPixels(10));
    layout->addWidget(m_horizontalButton);
    layout->addWidget(m_verticalButton);
    layout->addSpacing(scaledPixels(10));
    layout->addWidget(separator(), 0, Qt::AlignCenter);
    layout->addSpacing(scaledPixels(10));
    for (QPushButton *b :
         { m_bigButton, m_middleButton, m_smallButton, m_customSizeButton, m_customDropDown })
        layout->addWidget(b);

    m_customSizeMenu = new NotAutoHideMenu(nullptr);
    m_customSizeAction = new QWidgetAction(page);
    auto *frame = new QFrame(page);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(scaledPixels(16), scaledPixels(8), scaledPixels(16), scaledPixels(8));
    frameLayout->setSpacing(scaledPixels(16));
    m_customSizeSlider = new QSlider(Qt::Horizontal, frame);
    // QSlider clamps to this range, so a stored width of 0, which toInt also gives for text that
    // is no number, shows as 1.
    m_customSizeSlider->setRange(1, 10);
    m_customSizeSlider->setPageStep(1);
    frameLayout->addWidget(m_customSizeSlider);
    frame->adjustSize();
    // The action takes ownership of the frame, and with it the slider.
    m_customSizeAction->setDefaultWidget(frame);
    m_customSizeMenu->addAction(m_customSizeAction);
    m_customSizeTimer = new QTimer(page);
    m_customSizeTimer->setSingleShot(true);
    m_customSizeTimer->setInterval(100);
}

// Only the menu goes here; its action belongs to the page and is not deleted with it.
PreviewViewSettings::~PreviewViewSettings()
{
    delete m_customSizeMenu;
}

// The drop-down is left out because it opens the slider and chooses no mode.
QList<QPushButton *> PreviewViewSettings::modeButtons() const
{
    return { m_horizontalButton, m_verticalButton, m_bigButton,
             m_middleButton,     m_smallButton,    m_customSizeButton };
}

// Orientation 0 is portrait and anything else landscape. Sizes 0, 1 and 2 are medium, small and
// large, and other values check the custom button. A value that is no number reads as 0, which
// gives portrait and medium.
void PreviewViewSettings::restore()
{
    using namespace ConfigKeys::Preference;
    m_previewOrientation = RodeConfig::getInstance()->getRodeConfig(prev_oriention).toInt();
    m_previewSizeType = RodeConfig::getInstance()->getRodeConfig(prev_sizetype).toInt();
    (m_previewOrientation == 0 ? m_verticalButton : m_horizontalButton)->setChecked(true);
    switch (m_previewSizeType) {
    case 0:
        m_middleButton->setChecked(true);
        break;
    case 1:
        m_smallButton->setChecked(true);
        break;
    case 2:
        m_bigButton->setChecked(true);
        break;
    default:
        m_customSizeButton->setChecked(true);
        break;
    }
    m_customDropDown->setEnabled(m_previewSizeType == 3);
}

// The reverse of restore's mapping, with medium as the remaining case; a change to the numbers
// must be made in both. The members are updated first, because the preferences and the preview are
// fed from them.
void PreviewViewSettings::changeMode()
{
    using namespace ConfigKeys::Preference;
    m_previewOrientation = m_horizontalButton->isChecked() ? 1 : 0;
    if (m_smallButton->isChecked())
        m_previewSizeType = 1;
    else if (m_bigButton->isChecked())
        m_previewSizeType = 2;
    else if (m_customSizeButton->isChecked())
        m_previewSizeType = 3;
    else
        m_previewSizeType = 0;
    m_customDropDown->setEnabled(m_previewSizeType == 3);
    RodeConfig::getInstance()->setRodeConfig(prev_oriention, m_previewOrientation);
    RodeConfig::getInstance()->setRodeConfig(prev_sizetype, m_previewSizeType);
    m_preview->setPreviewSize(m_previewOrientation, m_previewSizeType);
}

// The slider gets the stored width before the menu opens, since exec returns only after the menu
// has closed.
void PreviewViewSettings::openCustomSize()
{
    m_customSizeSlider->setValue(
        RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::custom_width).toInt());
    const int actionWidth = m_customSizeMenu->actionGeometry(m_customSizeAction).width();
    // Lines up the menu's right edge near the button's. With a button of 10 by 24 and an action
    // 120 wide, the point is (-112, 23) from the button's corner, so the menu extends to the left.
    const QPoint at(m_customDropDown->width() - actionWidth - 2, m_customDropDown->height() - 1);
    m_customSizeMenu->exec(m_customDropDown->mapToGlobal(at));
}

// Each value is saved immediately, but the timer starts over, so a quick drag through five values
// ends in a single timeout 100 ms after the last.
void PreviewViewSettings::customValueChanged(int value)
{
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::custom_width, value);
    m_customSizeTimer->stop();
    m_customSizeTimer->start();
}

// Uses the remembered members and does not read the preferences again, so restore or changeMode
// must have set them.
void PreviewViewSettings::applyToPreview()
{
    m_preview->setPreviewSize(m_previewOrientation, m_previewSizeType);
}
