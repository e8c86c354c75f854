// Shows the key-mapping side panel, the macro editor with a template inserted
// and a tip banner over a phone picture, for looking at them as a user would.
// The editor and the databases are the test fakes holding a few demo
// configurations, since the phone window hosts the panels only once its
// key-mapping editor is built.
//
//   keymapdemo [--scale S] [--grab FILE.png]
//
// With --grab the three windows are drawn into one picture and the demo quits.
#include "FakeKeyMappingEditor.h"
#include "FakeKeymapStore.h"

#include "config/DevodGlobals.h"
#include "config/RodeResourceConfig.h"
#include "input/TipsWidget.h"
#include "keymap/KeyMappingCache.h"
#include "keymap/PanelKeyMappingFrame.h"
#include "keymap/PanelMacrosEditFrame.h"
#include "widgets/AppTexts.h"
#include "widgets/AppStyle.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVariant>

namespace {

QPixmap phonePicture(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(0x2B, 0x4A, 0x6F));
    gradient.setColorAt(1, QColor(0x12, 0x1E, 0x2C));
    painter.fillRect(pixmap.rect(), gradient);
    painter.setPen(QColor(255, 255, 255, 180));
    QFont font = painter.font();
    font.setPixelSize(size.height() / 12);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("12:30"));
    return pixmap;
}

QPixmap composite(const QList<QWidget *> &windows)
{
    QList<QPixmap> parts;
    int width = 0;
    int height = 0;
    for (QWidget *window : windows) {
        parts << window->grab();
        width += parts.last().width() + 20;
        height = qMax(height, parts.last().height());
    }
    QPixmap out(width + 20, height + 40);
    out.fill(Qt::white);
    QPainter painter(&out);
    int x = 20;
    for (const QPixmap &part : parts) {
        painter.drawPixmap(x, 20, part);
        x += part.width() + 20;
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("scale"), QStringLiteral("Display scale: 1, 1.25, 1.5, 2 or 3."),
                      QStringLiteral("S"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("grab"), QStringLiteral("Draw the windows into FILE and quit."),
                      QStringLiteral("FILE")});
    parser.addHelpOption();
    parser.process(app);
    gScale = parser.value(QStringLiteral("scale")).toDouble();
    if (gScale <= 0)
        gScale = 1;
    installTexts(&app);
    RodeResourceConfig::getInstance()->init(QStringLiteral(":/Default_resource_config.ini"));
    applyStyleSheetFile(styleSheetPath(float(gScale)));

    QLabel phone;
    phone.setPixmap(phonePicture(QSize(int(640 * gScale), int(360 * gScale))));
    phone.setWindowTitle(QStringLiteral("Phone"));

    FakeKeymapStore store;
    FakeKeyMappingEditor editor;
    editor.widget = &phone;
    const QString package = editor.package;
    store.keymapRows = {{package, QStringLiteral("My layout"), 0, false, false},
                        {package, QStringLiteral("Default"), 0, true, false},
                        {package, QStringLiteral("Battle"), 0, true, false},
                        {package, QStringLiteral("Battle"), 0, false, true}};
    KeymapStore::setCurrent(&store);
    KeyMappingEditor::setCurrent(&editor);
    KeyMappingConfig current;
    current.setAppName(package);
    current.setName(QStringLiteral("My layout"));
    KeyMappingCache::instance()->setConfig(package, current);

    PanelKeyMappingFrame panel(nullptr, &editor);
    panel.setParams({QStringLiteral("PanelKeyMappingFrame"), QStringLiteral("show")});
    panel.setWindowTitle(QStringLiteral("Key mapping"));
    panel.resize(panel.width(), int(760 * gScale));
    panel.move(20, 20);
    panel.show();
    // The side dialog's title bar holds the menu button; there is none here.
    panel.menuButton()->hide();

    PanelMacrosEditFrame macros;
    macros.setWindowTitle(QStringLiteral("Macro"));
    macros.resize(macros.width(), int(760 * gScale));
    macros.move(panel.geometry().right() + 20, 20);
    macros.show();
    macros.setParams({QStringLiteral("PanelMacrosEditFrame"), QString()});
    macros.insertTemplate(0);
    QVariant cursor(QPoint(412, 236));
    macros.updateCursorPos(&cursor);

    phone.move(macros.geometry().right() + 20, 20);
    phone.show();
    TipsWidget tips(&phone);
    QTimer::singleShot(300, &tips, [&tips, &phone]() {
        // As the phone window places it: over the picture, in screen coordinates.
        tips.setGeometry(QRect(phone.mapToGlobal(QPoint(0, 0)), phone.size()));
        tips.showTips(QStringLiteral("Press F11 to leave full screen"), QStringLiteral("F11"), 60000, QString());
        tips.raise();
    });

    const QString grab = parser.value(QStringLiteral("grab"));
    if (!grab.isEmpty()) {
        QTimer::singleShot(800, &app, [&] {
            QPixmap phoneShot = phone.grab();
            QPainter painter(&phoneShot);
            painter.drawPixmap(0, 0, tips.grab());
            painter.end();
            QLabel shot;
            shot.setPixmap(phoneShot);
            shot.resize(phoneShot.size());
            const bool saved = composite({&panel, &macros, &shot}).save(grab);
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    const int result = app.exec();
    KeyMappingEditor::setCurrent(nullptr);
    KeymapStore::setCurrent(nullptr);
    return result;
}
