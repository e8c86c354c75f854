#pragma once

#include "widgets/RodeBaseDialog.h"

class QLabel;
class QPushButton;

// A sheet with a title, a text and one action button that accepts it; the
// round button in its corner rejects it. Run modally to act on the answer, or
// kept and shown again as an explanation.
class FeatureDetailDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    FeatureDetailDialog(const QString &title, const QString &text, QWidget *parent);

    void setButtonText(const QString &text);

    QLabel *titleText() const { return m_detailTitle; }
    QLabel *contentText() const { return m_detailContent; }
    QPushButton *actionButton() const { return m_actionButton; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_detailClose = nullptr;
    QLabel *m_detailTitle = nullptr;
    QLabel *m_detailContent = nullptr;
    QPushButton *m_actionButton = nullptr;
};
