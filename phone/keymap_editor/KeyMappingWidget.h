#pragma once

#include "keymap/KeyMappingEditor.h"
#include "widgets/BossKeyProcessor.h"

#include <QString>
#include <QWidget>

// The key-mapping overlay over the video. Minimal until the editor is built:
// it holds its mode and no items, and serves the side panels as their
// KeyMappingEditor.
class KeyMappingWidget : public QWidget, public BossKeyProcessor, public KeyMappingEditor
{
    Q_OBJECT
public:
    explicit KeyMappingWidget(QWidget *parent = nullptr);
    ~KeyMappingWidget() override;

    // 0 hidden, 1 edit, 2 play.
    int mode() const { return m_mode; }
    void setMode(int mode) override;
    void refreshVisibility() override;
    void quitAll();
    bool isKeyMappingEnabled() const override { return false; }
    bool isDisplayEnabled() const override { return false; }
    int itemCount() const { return 0; }
    // 0 keyboard and mouse, 1 gamepad.
    int operatorMode() const override { return m_operatorMode; }
    // Of the configuration shown: 0 keys, 1 mouse navigation, 2 the third mode.
    int naviMode() const { return m_naviMode; }
    int navigationMode() const override { return m_naviMode; }
    QString configName() const { return m_configName; }
    void reload(bool notify) override;
    void resizeItems(int x, int y, int width, int height);
    void setCurrentApp(const QString &package, bool notFirst);
    void applyToRuntime();

    // What the side panels use of the editor; the rest keeps the
    // interface's defaults until the editor is built.
    QWidget *editorWidget() override { return this; }
    QString foregroundPackage() const override { return m_package; }
    void setOperatorMode(int mode) override { m_operatorMode = mode; }

signals:
    void sigModifyToolAndIme();

private:
    int m_mode = 0;
    int m_naviMode = 0;
    QString m_configName;
    int m_operatorMode = 0;
    QString m_package;
};
