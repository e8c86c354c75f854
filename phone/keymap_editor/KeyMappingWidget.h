#pragma once

#include "widgets/BossKeyProcessor.h"

#include <QString>
#include <QWidget>

// The key-mapping overlay over the video. Minimal until the editor is built:
// it holds its mode and no items.
class KeyMappingWidget : public QWidget, public BossKeyProcessor
{
    Q_OBJECT
public:
    explicit KeyMappingWidget(QWidget *parent = nullptr);

    // 0 hidden, 1 edit, 2 play.
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    void refreshVisibility();
    void quitAll();
    bool isKeyMappingEnabled() const { return false; }
    bool isDisplayEnabled() const { return false; }
    int itemCount() const { return 0; }
    // 0 keyboard and mouse, 1 gamepad.
    int operatorMode() const { return 0; }
    // Of the configuration shown: 0 keys, 1 mouse navigation, 2 the third mode.
    int naviMode() const { return m_naviMode; }
    QString configName() const { return m_configName; }
    void reload(bool notify);
    void resizeItems(int x, int y, int width, int height);
    void setCurrentApp(const QString &package, bool notFirst);
    void applyToRuntime();

signals:
    void sigModifyToolAndIme();

private:
    int m_mode = 0;
    int m_naviMode = 0;
    QString m_configName;
};
