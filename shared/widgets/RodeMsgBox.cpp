/*
 * Builds a message box: an icon beside a column of text, with a row of buttons below. The shorter
 * constructors delegate to the first, which sets the width limit and the type before
 * initUIWithText reads them to build the layouts. Later calls add to those layouts, so they rely
 * on the labels, spacers and the stretch created there. Buttons made by addButton or addButtonSlot
 * note themselves in m_clickedButton, which the caller reads after the box has closed.
 */
#include "widgets/RodeMsgBox.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "config/RodeResourceConfig.h"
#include "util/UiHelpers.h"
#include "widgets/RodeTitleWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
// An unknown type gives an empty path and so a box without an icon, while typeColourKey still
// finds it a colour, the one Information uses.
QString typeIcon(int msgType)
{
    switch (msgType) {
    case RodeMsgBox::Information:
        return QStringLiteral(":/msg_info.png");
    case RodeMsgBox::Warning:
        return QStringLiteral(":/msg_warning.png");
    case RodeMsgBox::Error:
        return QStringLiteral(":/msg_error.png");
    default:
        return QString();
    }
}

QString typeColourKey(int msgType)
{
    switch (msgType) {
    case RodeMsgBox::Warning:
        return QStringLiteral("warning_color");
    case RodeMsgBox::Error:
        return QStringLiteral("error_color");
    default:
        return QStringLiteral("text_theme_color");
    }
}
} // namespace

// Returns an empty string when the resource configuration has no valid entry for the type's colour
// key.
QString getMsgLinkColor(int msgType)
{
    const QVariant value = RodeResourceConfig::getInstance()->getConfig(QStringLiteral("QssColor"), typeColourKey(msgType));
    if (!value.isValid())
        return QString();
    return getRGBAString(value.toString());
}

RodeMsgBox::RodeMsgBox(const QPixmap &icon, const QString &title, const QString &text, int msgType, QWidget *parent)
    : RodeBaseDialog(parent, title, 1)
{
    setMinimumWidth(scaledPixels(345));
    setMaximumWidth(scaledPixels(465));
    if (!icon.isNull())
        setFrameIcon(icon, 0);
    m_msgType = msgType;
    initUIWithText(text);
}

RodeMsgBox::RodeMsgBox(const QString &title, const QString &text, int msgType, QWidget *parent)
    : RodeMsgBox(QPixmap(), title, text, msgType, parent)
{
}

RodeMsgBox::RodeMsgBox(const QString &text, int msgType, QWidget *parent)
    : RodeMsgBox(QPixmap(), tr("Title_Notice"), text, msgType, parent)
{
}

RodeMsgBox::RodeMsgBox(const QPixmap &icon, const QString &text, int msgType, QWidget *parent)
    : RodeMsgBox(icon, tr("Title_Notice"), text, msgType, parent)
{
}

void RodeMsgBox::initUIWithText(QString text)
{
    m_iconLabel = new QLabel(m_contentWidget);
    const QString iconPath = typeIcon(m_msgType);
    const QPixmap icon = iconPath.isEmpty() ? QPixmap() : QPixmap(adjusteResourcePath(iconPath));
    m_iconLabel->setPixmap(icon);
    // A null pixmap has size 0 x 0, so without an icon the label takes no width and only the 12
    // pixel gap is left beside the text.
    m_iconLabel->setFixedSize(icon.size());

    m_titleWidget->setStyleSheet(
        QStringLiteral("*#frame-title-widget{background-color: %1}").arg(getMsgLinkColor(m_msgType)));

    m_iconLayout = new QVBoxLayout();
    m_iconLayout->setContentsMargins(0, 0, 0, 0);
    m_iconLayout->setSpacing(0);
    m_iconLayout->addWidget(m_iconLabel);

    m_textLabel = new QLabel(text, m_contentWidget);
    m_textLabel->setObjectName(QStringLiteral("RodeLabelText_Regular_12"));
    m_textLabel->setOpenExternalLinks(true);
    // Needs both labels, since it measures the text and subtracts the icon's width.
    setBoxMaximumWidth(maximumWidth());

    m_buttonLayout = new QHBoxLayout();
    // Indents the row by the icon and the gap after it, so that it starts under the text: 52
    // pixels for a 40 pixel icon at scale 1.
    m_buttonLayout->setContentsMargins(m_iconLabel->width() + scaledPixels(12), 0, 0, 0);
    m_buttonLayout->setSpacing(scaledPixels(4));
    // This stretch divides the row: widgets before it sit on the left, those after it on the
    // right. stretchIndex looks it up because insertions at the start shift it.
    m_buttonLayout->addStretch();

    m_textLayout = new QVBoxLayout();
    m_textLayout->setSpacing(scaledPixels(10));
    m_textLayout->setContentsMargins(0, 0, 0, 0);
    m_textLayout->setAlignment(Qt::AlignVCenter);
    m_textLayout->addWidget(m_textLabel);
    m_textSpacer = new QSpacerItem(0, scaledPixels(10), QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_textLayout->addItem(m_textSpacer);

    m_topLayout = new QHBoxLayout();
    m_topLayout->setContentsMargins(0, 0, 0, 0);
    m_topLayout->setSpacing(0);
    m_topLayout->setAlignment(Qt::AlignVCenter);
    m_topLayout->addLayout(m_iconLayout);
    m_topLayout->addSpacing(scaledPixels(12));
    m_topLayout->addLayout(m_textLayout);

    auto *contentLayout = new QVBoxLayout(m_contentWidget);
    contentLayout->setContentsMargins(scaledPixels(30), scaledPixels(20), scaledPixels(30), scaledPixels(20));
    contentLayout->setSpacing(0);
    contentLayout->addLayout(m_topLayout);
    m_buttonSpacer = new QSpacerItem(0, scaledPixels(20), QSizePolicy::Fixed, QSizePolicy::Fixed);
    contentLayout->addItem(m_buttonSpacer);
    contentLayout->addLayout(m_buttonLayout);
}

// Chooses between one line and wrapping by measuring the current text against the room left beside
// the icon. Runs again after each setText, as a new text may need the other choice.
void RodeMsgBox::setBoxMaximumWidth(int maxWidth)
{
    setMaximumWidth(maxWidth);
    // Applies the style sheet's font first; otherwise the text would be measured in a font it is
    // not shown in.
    QApplication::style()->polish(m_textLabel);
    const QString text = m_textLabel->text();
    qreal textWidth = QFontMetricsF(m_textLabel->font()).boundingRect(text).width();
    if (isHtmlString(text)) {
        // Rich text is laid out in a document, because a plain measurement would count the tags as
        // visible characters.
        QTextDocument document;
        document.setDefaultFont(m_textLabel->font());
        document.setHtml(text);
        textWidth = document.size().width();
    }
    // 60 is the content's left and right margin of 30 each, 12 the gap after the icon. With a 40
    // pixel icon, gScale 1 and maxWidth 465, room is 112 and available 353: a text of 400 wraps in
    // a box 465 wide, one of 200 stays on one line with a minimum width of 312.
    const int room = m_iconLabel->width() + int(60 * gScale + 12 * gScale);
    const int available = maxWidth - room;
    if (textWidth >= available) {
        m_textLabel->setWordWrap(true);
        setMinimumWidth(maximumWidth());
        m_textLabel->setMinimumWidth(available);
    } else {
        m_textLabel->setWordWrap(false);
        setMinimumWidth(int(room + textWidth));
        m_textLabel->setMinimumWidth(int(textWidth));
    }
}

void RodeMsgBox::setText(const QString &text)
{
    m_textLabel->setText(text);
    setBoxMaximumWidth(maximumWidth());
}

int RodeMsgBox::stretchIndex() const
{
    // Buttons and check boxes put at the start push the stretch to the right.
    for (int i = 0; i < m_buttonLayout->count(); ++i) {
        // Widget items answer null here, so only the stretch matches.
        if (m_buttonLayout->itemAt(i)->spacerItem())
            return i;
    }
    return 0;
}

QPushButton *RodeMsgBox::makeButton(const QString &text, bool primary, bool atStart)
{
    auto *button = new QPushButton(text, m_contentWidget);
    button->setFixedSize(scaledPixels(90), scaledPixels(28));
    button->setProperty("msgType", m_msgType);
    if (primary) {
        button->setObjectName(QStringLiteral("msg_primary_btn"));
        button->setDefault(true);
        // A primary button goes directly after the stretch, ahead of the normal ones: a row of
        // stretch and Cancel becomes stretch, OK, Cancel, whichever was added first.
        m_buttonLayout->insertWidget(atStart ? 0 : stretchIndex() + 1, button);
    } else {
        button->setObjectName(QStringLiteral("normalButton"));
        if (atStart)
            m_buttonLayout->insertWidget(0, button);
        else
            m_buttonLayout->addWidget(button);
    }
    // Comes after the object name and the msgType property, since style rules may select by them,
    // and before the font is read for measuring.
    QApplication::style()->polish(button);
    const int textWidth = QFontMetrics(button->font()).boundingRect(text).width();
    // Only a text wider than the button widens it: at scale 1 a text of 100 makes it 110, one of
    // 85 leaves it at 90.
    if (button->width() < textWidth)
        button->setFixedWidth(textWidth + scaledPixels(10));
    return button;
}

// With closes false nothing is connected: the caller handles the click, and clickedButton() will
// not report this button.
QPushButton *RodeMsgBox::addButton(const QString &text, bool primary, bool atStart, bool closes)
{
    QPushButton *button = makeButton(text, primary, atStart);
    if (closes) {
        connect(button, &QPushButton::clicked, this, [this] {
            // The button is noted before close(), so it is already set when exec() returns to the
            // caller.
            if (auto *clicked = qobject_cast<QPushButton *>(sender()))
                m_clickedButton = clicked;
            close();
        });
    }
    return button;
}

// The box stays open after the click unless the callback closes it; an empty callback just notes
// the button.
QPushButton *RodeMsgBox::addButtonSlot(const QString &text, std::function<void()> callback, bool primary, bool atStart)
{
    QPushButton *button = makeButton(text, primary, atStart);
    connect(button, &QPushButton::clicked, this, [this, button, callback] {
        m_clickedButton = button;
        if (callback)
            callback();
    });
    return button;
}

QPushButton *RodeMsgBox::clickedButton() const
{
    // Null until a noting button is clicked. The buttons belong to the box, so compare the pointer
    // while the box still exists.
    return m_clickedButton;
}

QCheckBox *RodeMsgBox::makeCheckbox(const QString &text, bool checked)
{
    auto *box = new QCheckBox(text, m_contentWidget);
    box->setProperty("msgType", m_msgType);
    box->setChecked(checked);
    return box;
}

void RodeMsgBox::collapseTextSpacer()
{
    m_textSpacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // A layout caches its sizes and does not notice changeSize by itself.
    m_textLayout->invalidate();
}

QCheckBox *RodeMsgBox::addCheckbox(const QString &text, bool checked)
{
    collapseTextSpacer();
    QCheckBox *box = makeCheckbox(text, checked);
    m_textLayout->addWidget(box, 1);
    return box;
}

QCheckBox *RodeMsgBox::addCheckbox2(const QString &text, bool checked)
{
    QCheckBox *box = makeCheckbox(text, checked);
    // Index 0 puts the check box left of the stretch, in the button row; the gap under the text
    // stays, unlike with addCheckbox.
    m_buttonLayout->insertWidget(0, box);
    return box;
}

QLabel *RodeMsgBox::addLabel(const QString &text, bool openLinks)
{
    collapseTextSpacer();
    auto *label = new QLabel(text, m_contentWidget);
    label->setOpenExternalLinks(openLinks);
    m_textLayout->addWidget(label, 1);
    return label;
}

void RodeMsgBox::setIcon(const QPixmap &icon)
{
    m_iconLabel->setPixmap(icon);
    m_iconLabel->setFixedSize(icon.size());
    // Applies the same mode again so that the button row's indent follows the new icon's width.
    setLeftButtonMode(m_leftButtonMode);
}

// Any mode other than 0 drops the indent, so the row starts at the icon's left edge.
void RodeMsgBox::setLeftButtonMode(int mode)
{
    m_leftButtonMode = mode;
    if (mode != 0)
        m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    else
        m_buttonLayout->setContentsMargins(m_iconLabel->width() + scaledPixels(12), 0, 0, 0);
}

void RodeMsgBox::setSpacerHeight(int height)
{
    // The height is taken in final pixels; the display scale is not applied here.
    m_buttonSpacer->changeSize(0, height, QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (QLayout *layout = m_contentWidget->layout())
        layout->invalidate();
}
