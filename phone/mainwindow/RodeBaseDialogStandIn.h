#pragma once

#include <QDialog>
#include <QPixmap>

class QVBoxLayout;

// Stands in for the shared frameless dialog until the widget kit is merged:
// a content widget under an (empty) title area.
class RodeBaseDialog : public QDialog
{
    Q_OBJECT
public:
    RodeBaseDialog(QWidget *parent, const QString &title, int margin);

    void setFrameIcon(const QPixmap &icon, int spacing);

protected:
    QWidget *m_titleWidget = nullptr;
    QWidget *m_contentWidget = nullptr;
    int m_margin = 0;
};
