#pragma once

#include "widgets/RodeBaseDialog.h"

#include <QUrl>

class QCheckBox;
class QWebView;

// After a large purchase: the service's help on cloning one phone's set-up
// onto the new ones, until the user asks not to be reminded.
class CloneTipDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit CloneTipDialog(QWidget *parent);

    // The clone_help_url setting, or the service host's own page.
    static QUrl helpPageUrl();

    QWebView *webView() const { return m_view; }
    QCheckBox *notAgainBox() const { return m_notAgain; }

public slots:
    void onChkClickNotShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWebView *m_view = nullptr;
    QCheckBox *m_notAgain = nullptr;
};
