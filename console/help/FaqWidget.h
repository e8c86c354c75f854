#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QStackedLayout;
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
    ~FaqWidget() override;

    // Tests point the page at a local server.
    void setPageUrl(const QUrl &url);
    QWebView *webView() const { return m_webView; }
    // Shown instead of the page when it could not be loaded.
    QLabel *offlineLine() const { return m_offline; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWebView *m_webView = nullptr;
    QLabel *m_offline = nullptr;
    QStackedLayout *m_stack = nullptr;
    QUrl m_pageUrl;
};
