/*
 * Edits the settings for arranging windows, in one of two kinds, and requests the arrangement. The
 * constructor places the widgets by design coordinates multiplied by gScale, and m_pairs ties each
 * pair of number fields to its automatic and custom buttons. popup copies the stored record into
 * the widgets; onArrange copies them back, saves the record and posts the request. The check box
 * for the title bar button stands apart from this: it is stored as soon as it is toggled.
 */
#include "toolbar/WindowArrangementDialog.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/DororOdirireConfig.h"
#include "config/RodeConfig.h"
#include "startup/ConsoleRequest.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <limits>

namespace {
// Stands in when the number of windows per line is left empty or is 0.
constexpr int kDefaultPeerLine = 4;

// The fraction is cut off, not rounded: at a scale of 1.5 a design value of 65 gives 97.
int scaled(int design)
{
    return int(design * gScale);
}

// Position and size are scaled separately, so neighbours can end up a pixel apart. At a scale of
// 1.25 a field at 155 with width 55 ends at 193 + 68 = 261, while a label at 210 starts at 262.
void place(QWidget *widget, int x, int y, int w, int h)
{
    widget->setGeometry(scaled(x), scaled(y), scaled(w), scaled(h));
}

QLabel *valueLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit *numberEdit(QWidget *parent, bool negativeAllowed)
{
    auto *edit = new QLineEdit(parent);
    // With a lower bound of 0 no minus sign can be typed. The validator still lets unfinished
    // input such as an empty field or a lone "-" stand, which numberIn then reads as 0. The edit
    // is its parent and deletes it.
    edit->setValidator(new QIntValidator(negativeAllowed ? std::numeric_limits<int>::min() : 0,
                                         std::numeric_limits<int>::max(), edit));
    return edit;
}

// Unreadable or empty text counts as 0.
qint32 numberIn(const QLineEdit *edit)
{
    return edit->text().toInt();
}
} // namespace

WindowArrangementDialog::WindowArrangementDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
    setFrameTitle(tr("Title_WindowArrangement"));
    QWidget *content = m_contentWidget;

    auto *heading = new QLabel(tr("Lb_Type"), content);
    heading->setObjectName(QStringLiteral("RodeLabelText_Regular_14"));
    place(heading, 40, 20, 350, 28);

    m_palace = new QRadioButton(tr("Action_PalaceArrangement"), content);
    // The width follows the translated text, so the label and the field to its right are placed
    // from the button's edge and not at fixed design positions.
    m_palace->setGeometry(scaled(40), scaled(48), m_palace->sizeHint().width(), scaled(28));
    m_peerLineLabel = valueLabel(tr("Lb_NumOfWindowPerLine"), content);
    // right() is the last pixel inside the button, hence the + 1. At scale 1 a button at 40 with a
    // width of 100 ends at 139, and the label starts at 150.
    const int labelX = m_palace->geometry().right() + 1 + scaled(10);
    const int labelWidth = qMax(scaled(65), m_peerLineLabel->sizeHint().width());
    m_peerLineLabel->setGeometry(labelX, scaled(48), labelWidth, scaled(28));
    m_peerLine = numberEdit(content, false);
    m_peerLine->setGeometry(labelX + labelWidth + scaled(10), scaled(48), scaled(55), scaled(28));
    m_diagonal = new QRadioButton(tr("Action_DiagonalArrangement"), content);
    m_diagonal->setGeometry(scaled(40), scaled(76), m_diagonal->sizeHint().width(), scaled(28));
    auto *kinds = new QButtonGroup(this);
    kinds->addButton(m_palace);
    kinds->addButton(m_diagonal);

    m_pages = new QStackedWidget(content);
    place(m_pages, 40, 104, 350, 210);
    auto *palacePage = new QWidget(m_pages);
    // addPair returns where its rows end, in design units. The first pair runs from 20 to 104 and
    // the second from 124 to 208, which just fits the page height of 210.
    const int belowSeparation =
        addPair(palacePage, 20, Separation, tr("Lb_SeparateOfWindow"), tr("Lb_SeparateX"), tr("Lb_SeparateY"), true);
    addPair(palacePage, belowSeparation + 20, Size, tr("Lb_WindowSize"), tr("Lb_Width"), tr("Lb_Height"), false);
    auto *diagonalPage = new QWidget(m_pages);
    const int belowStart =
        addPair(diagonalPage, 20, StartPoint, tr("Lb_StartingPoint"), tr("Lb_axisX"), tr("Lb_axisY"), true);
    addPair(diagonalPage, belowStart + 20, Offset, tr("Lb_WindowOffset"), tr("Lb_axisX"), tr("Lb_axisY"), true);
    // The order matters: showKind selects the pages by index, 0 for the palace page and 1 for the
    // diagonal one.
    m_pages->addWidget(palacePage);
    m_pages->addWidget(diagonalPage);
    m_pages->setCurrentWidget(palacePage);
    // setChecked does not send clicked, so showKind does not run here; the matching page was
    // selected directly above.
    m_palace->setChecked(true);

    const int bottom = 104 + 210 + 40;
    m_showInTitle = new QCheckBox(tr("Chk_ShowBtnInTitlebar"), content);
    m_showInTitle->setObjectName(QStringLiteral("RodeLabelText_Regular_14"));
    place(m_showInTitle, 40, bottom, 150, 30);
    m_showInTitle->setChecked(
        RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::show_sortwindow_button).toBool());
    m_arrange = new QPushButton(tr("Btn_Arrangement"), content);
    m_arrange->setObjectName(QStringLiteral("greenButton"));
    place(m_arrange, 204, bottom, 96, 30);
    m_close = new QPushButton(tr("Btn_Close"), content);
    m_close->setObjectName(QStringLiteral("normalButton"));
    place(m_close, 304, bottom, 96, 30);
    content->setFixedSize(scaled(440), scaled(bottom + 50));

    connect(m_palace, &QRadioButton::clicked, this, [this] { showKind(true); });
    connect(m_diagonal, &QRadioButton::clicked, this, [this] { showKind(false); });
    // Connected after the stored state is shown, so that building writes nothing.
    connect(m_showInTitle, &QCheckBox::stateChanged, this, [this](int state) {
        RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::show_sortwindow_button,
                                                 state == Qt::Checked);
        emit sig_updateWinArrangeConfig();
    });
    connect(m_arrange, &QPushButton::clicked, this, &WindowArrangementDialog::onArrange);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

// Builds a heading, the automatic and custom buttons and two labelled number fields, and enters
// them in m_pairs. popup and onArrange use the entries of all four pairs without a null check, so
// the constructor has to call this once for each. top and the result are unscaled; the result is
// top + 84.
int WindowArrangementDialog::addPair(QWidget *page, int top, Pair pair, const QString &heading,
                                     const QString &firstLabel, const QString &secondLabel, bool negativeAllowed)
{
    auto *title = new QLabel(heading, page);
    title->setObjectName(QStringLiteral("RodeLabelText_Regular_14"));
    place(title, 0, top, 190, 28);
    SettingPair &setting = m_pairs[pair];
    setting.automatic = new QRadioButton(tr("Lb_AutoAdjust"), page);
    place(setting.automatic, 0, top + 28, 100, 28);
    setting.custom = new QRadioButton(tr("Conf_Customize"), page);
    const int row = top + 56;
    place(setting.custom, 0, row, 100, 28);
    // Two pairs share a page, and radio buttons with the same parent exclude one another by
    // default. A group for each pair keeps the two choices independent.
    auto *buttons = new QButtonGroup(page);
    buttons->addButton(setting.automatic);
    buttons->addButton(setting.custom);
    setting.automatic->setChecked(true);
    place(valueLabel(firstLabel, page), 100, row, 50, 28);
    setting.edits[0] = numberEdit(page, negativeAllowed);
    place(setting.edits[0], 155, row, 55, 28);
    place(valueLabel(secondLabel, page), 210, row, 50, 28);
    setting.edits[1] = numberEdit(page, negativeAllowed);
    place(setting.edits[1], 265, row, 55, 28);
    // Checking the button above sent no clicked signal, so the fields are brought in line with the
    // automatic choice here.
    followPair(pair);
    connect(setting.automatic, &QRadioButton::clicked, this, [this, pair] { followPair(pair); });
    connect(setting.custom, &QRadioButton::clicked, this, [this, pair] { followPair(pair); });
    return row + 28;
}

// The number of windows per line belongs to the palace kind alone, so its label and field go when
// the diagonal page shows.
void WindowArrangementDialog::showKind(bool palace)
{
    m_pages->setCurrentIndex(palace ? 0 : 1);
    m_peerLineLabel->setVisible(palace);
    m_peerLine->setVisible(palace);
}

void WindowArrangementDialog::followPair(Pair pair)
{
    // A disabled field keeps its text, and onArrange still stores it, so the custom numbers are
    // there again when the user returns to them.
    const bool custom = m_pairs[pair].custom->isChecked();
    m_pairs[pair].edits[0]->setEnabled(custom);
    m_pairs[pair].edits[1]->setEnabled(custom);
}

void WindowArrangementDialog::popup()
{
    // The buttons below are clicked, not merely checked, because showKind and followPair depend on
    // the clicked signal. Type 0 chooses the palace kind and any other value the diagonal one.
    const DororOdirireConfigInfo &stored = DororOdirireConfig::get()->getConfig();
    (stored.type == 0 ? m_palace : m_diagonal)->click();
    m_peerLine->setText(QString::number(stored.vmPeerLine));
    m_pairs[Separation].edits[0]->setText(QString::number(stored.separateX));
    m_pairs[Separation].edits[1]->setText(QString::number(stored.separateY));
    m_pairs[Size].edits[0]->setText(QString::number(stored.width));
    m_pairs[Size].edits[1]->setText(QString::number(stored.height));
    // The loop uses Pair values as indexes, so the entries must stand in the order of that enum.
    // Despite the names, 0 means automatic and any other value custom, matching what onArrange
    // writes.
    const qint32 flags[PairCount] = {stored.autoSeparate, stored.autoSize, stored.autoStart, stored.autoOffset};
    for (int pair = 0; pair < PairCount; ++pair)
        (flags[pair] != 0 ? m_pairs[pair].custom : m_pairs[pair].automatic)->click();
    m_pairs[StartPoint].edits[0]->setText(QString::number(stored.startX));
    m_pairs[StartPoint].edits[1]->setText(QString::number(stored.startY));
    m_pairs[Offset].edits[0]->setText(QString::number(stored.offsetX));
    m_pairs[Offset].edits[1]->setText(QString::number(stored.offsetY));
    m_arrange->setEnabled(true);
    show();
    center(parentWidget());
}

void WindowArrangementDialog::onArrange()
{
    DororOdirireConfig *settings = DororOdirireConfig::get();
    // A reference, not a copy made here: the assignments below change the object getConfig hands
    // out even before saveConfig runs.
    DororOdirireConfigInfo &record = settings->getConfig();
    record.type = m_palace->isChecked() ? 0 : 1;
    record.vmPeerLine = numberIn(m_peerLine);
    // An empty field reads as 0 and is stored as 4. The field itself is not updated; the 4 appears
    // at the next popup.
    if (record.vmPeerLine == 0)
        record.vmPeerLine = kDefaultPeerLine;
    // Values from the hidden page and from disabled fields are stored as well, so changing the
    // kind or going back to automatic loses no numbers.
    record.separateX = numberIn(m_pairs[Separation].edits[0]);
    record.separateY = numberIn(m_pairs[Separation].edits[1]);
    record.width = numberIn(m_pairs[Size].edits[0]);
    record.height = numberIn(m_pairs[Size].edits[1]);
    record.startX = numberIn(m_pairs[StartPoint].edits[0]);
    record.startY = numberIn(m_pairs[StartPoint].edits[1]);
    record.offsetX = numberIn(m_pairs[Offset].edits[0]);
    record.offsetY = numberIn(m_pairs[Offset].edits[1]);
    record.autoSeparate = m_pairs[Separation].automatic->isChecked() ? 0 : 1;
    record.autoSize = m_pairs[Size].automatic->isChecked() ? 0 : 1;
    record.autoStart = m_pairs[StartPoint].automatic->isChecked() ? 0 : 1;
    record.autoOffset = m_pairs[Offset].automatic->isChecked() ? 0 : 1;
    // Saving comes before the request, which names the action but carries none of the values. The
    // dialog stays open, so the user can adjust the numbers and arrange again.
    settings->saveConfig(record);
    // Without a console link nothing is sent.
    postConsoleRequest(QStringLiteral("doarrangevms"));
}
