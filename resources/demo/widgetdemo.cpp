// Shows a themed dialog and a message box, for looking at the theme.
//
//   widgetdemo [--scale S] [--grab FILE.png]
//
// With --grab the two windows are drawn into one picture and the demo quits.
#include "config/DevodGlobals.h"
#include "config/RodeResourceConfig.h"
#include "util/DisplayScale.h"
#include "widgets/QssTheme.h"
#include "widgets/RodeBaseDialog.h"
#include "widgets/RodeCheckBox.h"
#include "widgets/RodeComboBox.h"
#include "widgets/RodeIpAddrEdit.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RodePushButton.h"
#include "widgets/RodeRadioButton.h"
#include "widgets/RodeSearchEdit.h"
#include "widgets/RodeSlider.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>

namespace {
// A settings form filled with fixed sample values. Its lengths are multiplied by gScale in the
// constructor, so the scale must be set before the dialog is built; a later change would not
// resize it.
class DemoDialog : public RodeBaseDialog
{
public:
    DemoDialog()
        : RodeBaseDialog(nullptr, QStringLiteral("Phone settings"), 1)
    {
        setFrameIcon(adjusteResourcePath(QStringLiteral(":/logo.png")), int(6 * gScale));
        getTitleButton(DIALOG_BUTTON_MINIMIZE)->show();
        // The form and the widgets put into it start without a parent. They get one further down,
        // when the form joins the layout installed on m_contentWidget.
        auto *form = new QFormLayout;
        form->setSpacing(int(10 * gScale));
        auto *search = new RodeSearchEdit;
        search->setPlaceholderText(QStringLiteral("Search phones"));
        search->setText(QStringLiteral("Pixel"));
        form->addRow(QStringLiteral("Find"), search);
        auto *address = new RodeIpAddrEdit;
        address->setText(QStringLiteral("192.168.1.20"));
        form->addRow(QStringLiteral("Address"), address);
        auto *quality = new RodeComboBox;
        quality->addItems({QStringLiteral("High definition"), QStringLiteral("Standard"), QStringLiteral("Smooth")});
        form->addRow(QStringLiteral("Picture"), quality);
        auto *volume = new RodeSlider;
        volume->setOrientation(Qt::Horizontal);
        volume->setValue(60);
        form->addRow(QStringLiteral("Volume"), volume);
        auto *sound = new RodeCheckBox;
        sound->setText(QStringLiteral("Play the phone's sound"));
        sound->setChecked(true);
        // An empty label keeps the box in the field column, in line with the fields above; addRow
        // with the widget alone would let it span both columns.
        form->addRow(QString(), sound);
        auto *portrait = new RodeRadioButton;
        portrait->setText(QStringLiteral("Portrait"));
        portrait->setChecked(true);
        auto *landscape = new RodeRadioButton;
        landscape->setText(QStringLiteral("Landscape"));
        auto *orientation = new QHBoxLayout;
        orientation->addWidget(portrait);
        orientation->addWidget(landscape);
        form->addRow(QStringLiteral("Start in"), orientation);

        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        auto *save = new RodePushButton(QStringLiteral("Save"));
        // Style sheet rules can select a button by its object name, so the name is set before the
        // dialog is first shown and styled.
        save->setObjectName(QStringLiteral("msg_primary_btn"));
        // Sizes are cut to whole pixels: at scale 1.25 the 90 by 28 button becomes 112 by 35.
        save->setFixedSize(int(90 * gScale), int(28 * gScale));
        auto *cancel = new RodePushButton(QStringLiteral("Cancel"));
        cancel->setObjectName(QStringLiteral("normalButton"));
        cancel->setFixedSize(int(90 * gScale), int(28 * gScale));
        buttons->addWidget(save);
        buttons->addWidget(cancel);

        auto *layout = new QVBoxLayout(m_contentWidget);
        const int m = int(24 * gScale);
        layout->setContentsMargins(m, m, m, m);
        layout->addLayout(form);
        layout->addSpacing(int(16 * gScale));
        layout->addLayout(buttons);
        // The height hint is read last, when the layout holds all rows and buttons; just the width
        // is fixed.
        resize(int(420 * gScale), sizeHint().height());
    }
};

// Places both pictures side by side, aligned at the top, with a 32 pixel gap around and between
// them. Widths of 420 and 300 give an image 816 wide, with the second picture starting at 484.
QImage composite(QWidget *left, QWidget *right)
{
    const QPixmap a = left->grab();
    const QPixmap b = right->grab();
    const int gap = 32;
    QImage out(a.width() + b.width() + 3 * gap, qMax(a.height(), b.height()) + 2 * gap, QImage::Format_RGB32);
    out.fill(QColor(0x2B, 0x35, 0x40));
    QPainter painter(&out);
    painter.drawPixmap(gap, gap, a);
    painter.drawPixmap(2 * gap + a.width(), gap, b);
    return out;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("scale"), QStringLiteral("Display scale: 1, 1.25, 1.5, 2 or 3."),
                      QStringLiteral("S"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("grab"), QStringLiteral("Draw both windows into FILE and quit."),
                      QStringLiteral("FILE")});
    parser.addHelpOption();
    parser.process(app);
    // Text that is not a number converts to 0, so it falls back to scale 1 just like zero and
    // negative values.
    gScale = parser.value(QStringLiteral("scale")).toDouble();
    if (gScale <= 0)
        gScale = 1;

    // Translator and style sheet are installed before the windows are built, so that their texts
    // and size hints already follow them. The application does not own the translator, which
    // therefore lives in main until exec returns.
    QTranslator english;
    if (english.load(QStringLiteral(":/lang/devod_en.qm")))
        QCoreApplication::installTranslator(&english);
    RodeResourceConfig::getInstance()->init(QStringLiteral(":/Default_resource_config.ini"));
    // Scale 1.25 opens the Default_1.25x folder. For a scale without a folder the open fails and
    // the windows appear without the theme.
    QFile style(QStringLiteral(":/Default_%1x/themes/style.css").arg(gScale));
    if (style.open(QIODevice::ReadOnly))
        app.setStyleSheet(getFinalQss(QString::fromUtf8(style.readAll())));

    DemoDialog dialog;
    dialog.move(40, 40);
    dialog.show();
    RodeMsgBox box(QStringLiteral("Delete the 3 selected phones? Their data cannot be recovered afterwards."),
                   RodeMsgBox::Warning, nullptr);
    box.addButton(QStringLiteral("Delete"), true);
    box.addButton(QStringLiteral("Cancel"));
    box.addCheckbox(QStringLiteral("Also remove them from their groups"), true);
    box.move(dialog.geometry().right() + 40, 40);
    box.show();

    const QString grab = parser.value(QStringLiteral("grab"));
    if (!grab.isEmpty()) {
        // The delay gives the event loop time to lay out and paint both windows. Capturing the
        // locals by reference works because exec runs while main's scope is still alive. A failed
        // save ends the demo with exit code 1.
        QTimer::singleShot(300, &app, [&] {
            const bool saved = composite(&dialog, &box).save(grab);
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
