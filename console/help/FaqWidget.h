#pragma once

#include <QUrl>
#include <QWidget>

class QWebView;

// The main window's help page: the service's help web page, loaded afresh
// each time the page is shown; links on it open in the desktop's browser.
class FaqWidget : public QWidget
{
    Q_OBJECT
public:
    // The service's public help page.
    static QUrl defaultPageUrl();

    explicit FaqWidget(QWidget *parent);

    // Tests point the page at a local server.
    void setPageUrl(const QUrl &url);
    QWebView *webView() const { return m_webView; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWebView *m_webView = nullptr;
    QUrl m_pageUrl;
};
