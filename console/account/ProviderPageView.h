#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

// The provider's web page inside the login dialog. The dialog only loads an
// address and follows where the page goes, so the web engine stays behind this
// face and the address logic runs without one.
class ProviderPageView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void load(const QUrl &url) = 0;

signals:
    // The page's own navigation (redirects, scripts, forms) reached url.
    void urlChanged(const QUrl &url);
};

using ProviderPageFactory = std::function<ProviderPageView *(QWidget *parent)>;

// A view on the web engine: links the user clicks open in the desktop browser.
ProviderPageView *createWebProviderPage(QWidget *parent);
