#pragma once

#include "widgets/RodeBaseDialog.h"

#include <QByteArray>

class QLabel;
class QPushButton;

// The phone features the toolbar switches; the values are the dialog's kinds.
enum FeatureKind { FeatureGms = 1, FeatureXposed = 2, FeatureRoot = 16, FeatureAudioS2M = 256 };

// The host command that turns a feature on or off. GMS and Xposed share the
// plugin mask (bit 0 GMS, bit 1 Xposed): the other feature's bit is kept.
QByteArray featureCommand(int kind, bool on, int pluginMask);

// Turns one feature on or off. OK is offered only while the switch differs
// from the state the dialog was opened with.
class FeatureOpenDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    FeatureOpenDialog(int kind, bool on, QWidget *parent);

    QPushButton *featureSwitch() const { return m_switch; }
    QPushButton *okButton() const { return m_ok; }
    QLabel *switchStateLabel() const { return m_stateLabel; }

private:

    QLabel *m_description = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_switch = nullptr;
    QLabel *m_stateLabel = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
