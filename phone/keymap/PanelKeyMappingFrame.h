#pragma once

#include <QWidget>

// The key-mapping side panel. Minimal until the key-mapping panel is built:
// an empty frame that serves "SELECT_JOY_OPERATE" and gives the window back
// its state through "RESTORE_WINDOW_STATUS" when it closes.
class PanelKeyMappingFrame : public QWidget
{
    Q_OBJECT
public:
    explicit PanelKeyMappingFrame(QWidget *parent = nullptr);
    ~PanelKeyMappingFrame() override;

public slots:
    QVariant selectJoyOperate(QVariant *payload);

protected:
    void closeEvent(QCloseEvent *event) override;
};
