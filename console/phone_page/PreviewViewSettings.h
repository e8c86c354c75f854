#pragma once

#include <QList>
#include <QObject>

class NotAutoHideMenu;
class PreviewWidget;
class QButtonGroup;
class QHBoxLayout;
class QPushButton;
class QSlider;
class QTimer;
class QWidget;
class QWidgetAction;

// The phone page's view settings for the preview tiles: portrait or
// landscape, and the large, medium, small or custom tile size with the
// custom width's slider (settled 100 ms after the last move). The choice is
// kept in the preferences and restored when the page is built. The buttons
// are the page's; the page connects them to its slots, which forward here.
class PreviewViewSettings : public QObject
{
    Q_OBJECT
public:
    // Adds the buttons to the end of the toolbar's row.
    PreviewViewSettings(QWidget *page, QWidget *toolbarPage, QHBoxLayout *toolbar, PreviewWidget *preview);
    // The custom size's menu has no parent.
    ~PreviewViewSettings() override;

    void restore();
    // After a click on one of the orientation or size buttons.
    void changeMode();
    void openCustomSize();
    void customValueChanged(int value);
    // Gives the preview the chosen orientation and size.
    void applyToPreview();

    int orientation() const { return m_previewOrientation; }
    int sizeType() const { return m_previewSizeType; }
    // The two orientation and four size buttons.
    QList<QPushButton *> modeButtons() const;
    QPushButton *customDropDown() const { return m_customDropDown; }
    QSlider *customSizeSlider() const { return m_customSizeSlider; }
    QTimer *customSizeTimer() const { return m_customSizeTimer; }

private:
    PreviewWidget *m_preview;
    QPushButton *m_horizontalButton = nullptr;
    QPushButton *m_verticalButton = nullptr;
    QPushButton *m_bigButton = nullptr;
    QPushButton *m_middleButton = nullptr;
    QPushButton *m_smallButton = nullptr;
    QPushButton *m_customSizeButton = nullptr;
    QPushButton *m_customDropDown = nullptr;
    QButtonGroup *m_orientationGroup = nullptr;
    QButtonGroup *m_sizeGroup = nullptr;
    NotAutoHideMenu *m_customSizeMenu = nullptr;
    QWidgetAction *m_customSizeAction = nullptr;
    QSlider *m_customSizeSlider = nullptr;
    QTimer *m_customSizeTimer = nullptr;
    int m_previewOrientation = 0;
    int m_previewSizeType = 0;
};
