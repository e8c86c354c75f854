#pragma once

#include "widgets/RodeBaseDialog.h"

class QLabel;

// The phone's position dialog. It shows the position the phone keeps; the
// map to pick another comes with the map work.
class GpsDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit GpsDialog(QWidget *parent);

    // Titles the dialog, refreshes the position shown and shows it normal and
    // focused.
    void popup();
    QString positionText() const;

private:
    QLabel *m_position = nullptr;
};
