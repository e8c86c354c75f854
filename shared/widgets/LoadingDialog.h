#pragma once

#include "devod_global.h"
#include "widgets/RodeBaseDialog.h"

// A small busy dialog: a turning progress picture over a text.
class DEVOD_EXPORT LoadingDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    LoadingDialog(QWidget *parent, const QString &text);

    void setText(const QString &text);
    void setCloseBtnVisible(bool visible);
    void setExitOnClose(bool exitOnClose);

protected:
    void closeEvent(QCloseEvent *event) override;

    QLabel *m_textLabel = nullptr;
    bool m_exitOnClose = false;
};
