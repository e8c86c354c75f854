#pragma once

#include "widgets/BossKeyProcessor.h"

#include <QFrame>
#include <QList>
#include <QVariant>

class QRadioButton;

// The panel under the title bar: the network operator the window reaches the
// phone through, and the picture resolution the phone streams. The choices
// live in config.ini; the panel reads them each time it is shown.
class OperatorSelectWidget : public QFrame, public BossKeyProcessor
{
    Q_OBJECT
public:
    explicit OperatorSelectWidget(QWidget *parent);
    ~OperatorSelectWidget() override;

    QList<QRadioButton *> operatorButtons() const { return m_operatorButtons; }
    QList<QRadioButton *> resolutionButtons() const { return m_resolutionButtons; }
    bool isOperatorPartShown() const { return m_operatorShown; }

    // The operator part is offered by phones above this agent version, and by
    // phones whose version is not known yet, when the start allows it.
    static bool operatorPartAllowed(int phoneVersion, bool selectOperator);

public slots:
    void clickSelectOperator();
    void clickSelectResolution();
    // "ENABLE_SWITCH": the operator buttons ignore the mouse during a switch.
    void enableSwitchOperator(QVariant *variant);

signals:
    void sig_updateResolution();

protected:
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QList<QRadioButton *> m_operatorButtons;
    QList<QRadioButton *> m_resolutionButtons;
    bool m_operatorShown = false;
};
