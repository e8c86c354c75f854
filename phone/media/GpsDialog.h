#pragma once

#include "media/JsObject.h"
#include "widgets/RodeBaseDialog.h"

class QLabel;
class QVBoxLayout;
class QWebFrame;
class QWebView;
class RotateAnimLabel;

// The phone's position on a map page of the service: the user picks a point
// there and keeps favourite places; the page reaches the program through the
// bridge object "coordinates".
class GpsDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit GpsDialog(QWidget *parent);
    ~GpsDialog() override;

    // Titles the dialog and shows it normal and focused.
    void popup();
    // The service's map page.
    static QUrl mapUrl();
    // The script that hands the page its texts.
    static QString translationScript();
    // The script that centres the map on the phone's position and, when this
    // phone has favourites, hands them to the page.
    static QString positionScript();
    // text as a quoted script string: no character of it can end the string.
    static QString scriptStringLiteral(const QString &text);

    QWebView *webView() const { return m_webView; }
    JsObject *bridge() { return &m_jsObject; }
    QWidget *waitingOverlay() const { return m_overlay; }
    QWidget *waitingBox() const { return m_box; }
    void setWaitingVisible(bool show);

public slots:
    void onReloadMap();
    void onWebLoaded();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void loadMap();
    void dropWebView();
    void layOutOverlay();

    QWebView *m_webView = nullptr;
    QWebFrame *m_frame = nullptr;
    JsObject m_jsObject;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_overlay = nullptr;
    QWidget *m_box = nullptr;
    RotateAnimLabel *m_spinner = nullptr;
    QLabel *m_waitingText = nullptr;
};
