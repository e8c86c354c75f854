/*
 * Shows a map page in a web view and feeds it by script. loadMap() builds a new view and offers
 * m_jsObject to the page as "coordinates"; when loading ends, onWebLoaded() runs the scripts that
 * hand over the translated texts, the current position and the saved favourites. Signals from
 * m_jsObject come back the other way to show or hide a waiting overlay. The view is replaced as a
 * whole on every reload, so its connections are made anew each time.
 */
#include "media/GpsDialog.h"

#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "database/AppDbManager.h"
#include "media/GeoConvert.h"
#include "media/Gps.h"
#include "util/DisplayScale.h"
#include "widgets/RotateAnimLabel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>

GpsDialog::GpsDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
    const double s = gScale;
    setFixedSize(int(800 * s), int(553 * s));
    m_layout = new QVBoxLayout(m_contentWidget);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(int(10 * s));
    loadMap();

    m_overlay = new QWidget(this);
    m_overlay->setStyleSheet(QStringLiteral("background: transparent;"));
    m_box = new QWidget(m_overlay);
    m_box->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 0.5);border-radius: 5px;"));
    m_spinner = new RotateAnimLabel(adjusteResourcePath(QStringLiteral(":/progress.png")), m_box);
    m_spinner->setStyleSheet(QStringLiteral("background: transparent;"));
    m_spinner->setFixedSize(int(54 * s), int(54 * s));
    m_spinner->startAnimation(50);
    m_waitingText = new QLabel(tr("Lb_Positioning"), m_box);
    m_waitingText->setAlignment(Qt::AlignCenter);
    m_waitingText->setStyleSheet(QStringLiteral("background: transparent;color:white;"));
    m_waitingText->setFixedHeight(int(24 * s));
    // Needs the box, the spinner and the text, so it comes after all three are made.
    layOutOverlay();
    m_overlay->hide();
    connect(&m_jsObject, &JsObject::showWaiting, this, &GpsDialog::setWaitingVisible);
}

// Left to the base class's destructor, the view would go after m_jsObject, a member, had already
// been destroyed.
GpsDialog::~GpsDialog()
{
    dropWebView();
}

void GpsDialog::dropWebView()
{
    // A page still loading reports its end while it goes, and its scripts
    // may hold the bridge: both must find this dialog whole.
    if (!m_webView)
        return;
    // Cutting the connections first keeps the deletion from calling onWebLoaded() or the lambda
    // that uses m_frame.
    disconnect(m_webView, nullptr, this, nullptr);
    disconnect(m_frame, nullptr, this, nullptr);
    delete m_webView;
    m_webView = nullptr;
    // The frame belongs to the view's page and went with it, so the pointer must not outlive the
    // view.
    m_frame = nullptr;
}

QUrl GpsDialog::mapUrl()
{
    return QUrl(gHostAddress + QStringLiteral("/map/cn.html?system=windows"));
}

void GpsDialog::loadMap()
{
    dropWebView();
    m_webView = new QWebView(m_contentWidget);
    // No plug-ins run in any of the program's pages.
    m_webView->settings()->setAttribute(QWebSettings::PluginsEnabled, false);
    m_webView->setContextMenuPolicy(Qt::NoContextMenu);
    m_frame = m_webView->page()->mainFrame();
    m_webView->setUrl(mapUrl());
    m_layout->addWidget(m_webView);
    // Registered at once for the document in place, and again by the handler below for each later
    // one.
    m_frame->addToJavaScriptWindowObject(QStringLiteral("coordinates"), &m_jsObject);
    // Every new document starts with an empty window object.
    connect(m_frame, &QWebFrame::javaScriptWindowObjectCleared, this,
            [this] { m_frame->addToJavaScriptWindowObject(QStringLiteral("coordinates"), &m_jsObject); });
    connect(m_webView, &QWebView::loadFinished, this, &GpsDialog::onWebLoaded);
}

void GpsDialog::onReloadMap()
{
    setFrameTitle(tr("Title_GPS"));
    loadMap();
}

QString GpsDialog::scriptStringLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Quotes, backslashes, "<" (of "</script>"), line breaks of any kind
        // and everything outside plain ASCII go as escapes.
        if (u >= 0x20 && u < 0x7f && u != '\'' && u != '"' && u != '\\' && u != '<' && u != '>')
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
    }
    out += QLatin1Char('\'');
    return out;
}

QString GpsDialog::translationScript()
{
    // Pairs the page's own key with a translation key. QT_TR_NOOP only marks the text for the
    // translation tools; tr() below looks it up in the current language.
    static const char *const keys[][2] = {
        {"ok", QT_TR_NOOP("GPS_Confirm")},
        {"cancel", QT_TR_NOOP("GPS_Cancel")},
        {"targeted", QT_TR_NOOP("GPS_Positioned")},
        {"currentmarker", QT_TR_NOOP("GPS_CurrentMarkerPosition")},
        {"lat", QT_TR_NOOP("GPS_Latitude")},
        {"lng", QT_TR_NOOP("GPS_Longitude")},
        {"targethere", QT_TR_NOOP("GPS_PositionHere")},
        {"firstselect", QT_TR_NOOP("GPS_PlsSelectLocation")},
        {"havefav", QT_TR_NOOP("GPS_LocationBeenCollected")},
        {"comfirmfav", QT_TR_NOOP("GPS_AreYouSureCollectThisLocation")},
        {"comfirmdel", QT_TR_NOOP("GPS_AreYouSureDeleteThisLocation")},
        {"autocomplete", QT_TR_NOOP("GPS_EditLocation")},
    };
    QJsonObject texts;
    for (const auto &key : keys)
        texts.insert(QLatin1String(key[0]), tr(key[1]));
    const QString json = QString::fromUtf8(QJsonDocument(texts).toJson(QJsonDocument::Compact));
    // The page gets the JSON as a string, not as an object, so the quotes within it have to be
    // escaped.
    return QStringLiteral("initTranslation(%1);").arg(scriptStringLiteral(json));
}

QString GpsDialog::positionScript()
{
    const VMInfo *info = VMInfo::get();
    // Without a phone record the map opens at the default position, whereas Gps::latitude() and
    // Gps::longitude() give 0 then.
    const double lat = info ? double(info->gpsLatitude.load()) : Gps::kDefaultLatitude;
    const double lng = info ? double(info->gpsLongitude.load()) : Gps::kDefaultLongitude;
    // The record is treated as WGS-84 while the page takes BD-09, so the point is converted before
    // it goes into the script.
    const GeoConvert::LatLng centre = GeoConvert::wgs84ToBd09(lat, lng);
    // QString::number writes a decimal point whatever the locale.
    QString script = QStringLiteral("point.lat = %1;point.lng = %2;map.centerAndZoom(point, 11);showMarker(point);")
                         .arg(QString::number(centre.lat, 'f', 6), QString::number(centre.lng, 'f', 6));
    const QList<PositionInfo> favourites = AppDbManager::getInstance()->getPositionInfo(getVmUuid());
    // With no favourites the script leaves out the initFavPosition() call altogether. Saved points
    // go to the page as stored, without the conversion used for the centre.
    if (!favourites.isEmpty()) {
        QJsonArray list;
        for (const PositionInfo &favourite : favourites)
            list.append(QJsonObject{{"id", favourite.pointId},
                                    {"name", favourite.posName},
                                    {"vmname", favourite.vmName},
                                    {"lat", favourite.lat},
                                    {"lng", favourite.lng}});
        const QString json = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
        script += QStringLiteral("var jsondata = %1;initFavPosition(jsondata);").arg(scriptStringLiteral(json));
    }
    return script;
}

void GpsDialog::onWebLoaded()
{
    // A page that failed to load lacks the functions: the scripts do nothing.
    QWebElement document = m_frame->documentElement();
    document.evaluateJavaScript(translationScript());
    document.evaluateJavaScript(positionScript());
}

void GpsDialog::setWaitingVisible(bool show)
{
    if (show) {
        // Raised above the map, the overlay also takes the mouse, so the map cannot be clicked
        // while waiting.
        m_overlay->raise();
        m_overlay->show();
    } else {
        m_overlay->hide();
    }
}

void GpsDialog::popup()
{
    setFrameTitle(tr("Title_GPS"));
    // Also brings the dialog back from a minimised state, which activating alone would not do.
    showNormal();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void GpsDialog::layOutOverlay()
{
    m_overlay->setGeometry(rect());
    const int w = m_overlay->width();
    const int h = m_overlay->height();
    // The box takes the middle third each way: in an 800 by 553 dialog it sits at (266, 184) and
    // measures 266 by 184, and a spinner of 54 is placed at (106, 65) inside it.
    m_box->setGeometry(w / 3, h / 3, w / 3, h / 3);
    m_spinner->move((m_box->width() - m_spinner->width()) / 2, (m_box->height() - m_spinner->height()) / 2);
    m_waitingText->setGeometry(0, m_box->height() - 40, m_box->width(), m_waitingText->height());
}

void GpsDialog::resizeEvent(QResizeEvent *event)
{
    RodeBaseDialog::resizeEvent(event);
    // Skips the layout while the view or the overlay does not exist, since layOutOverlay() uses
    // its widgets unchecked.
    if (m_webView && m_overlay)
        layOutOverlay();
}

void GpsDialog::showEvent(QShowEvent *event)
{
    RodeBaseDialog::showEvent(event);
    if (m_webView && m_overlay)
        layOutOverlay();
}
