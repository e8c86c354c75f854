#pragma once

#include "account/ProviderPageView.h"

class QWebView;

// The provider page on the web engine.
class WebProviderPage : public ProviderPageView
{
    Q_OBJECT
public:
    explicit WebProviderPage(QWidget *parent);

    void load(const QUrl &url) override;
    QWebView *webView() const { return m_view; }

private:
    QWebView *m_view = nullptr;
};
