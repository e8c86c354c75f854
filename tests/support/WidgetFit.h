#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegExp>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>
#include <QtMath>

// Whether a widget can show its text whole and whether laid-out widgets sit
// on each other: measured with the widget's own font and style. The widget
// texts plug-in reads a running program with these; widget tests call
// faultsIn on a page they laid out.
namespace WidgetFit {

inline QString plainText(QString text)
{
    // "&&" shows one ampersand; a single one marks the mnemonic.
    text.replace(QLatin1String("&&"), QString(QChar(0xE000)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0xE000), QLatin1Char('&'));
    return text;
}

inline bool isRich(const QLabel *label)
{
    return label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The widest line of a text as the widget would lay it out unwrapped.
inline int textWidth(const QString &text, const QFont &font, bool rich)
{
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(font);
        document.setDocumentMargin(0);
        document.setHtml(text);
        return qCeil(document.idealWidth());
    }
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Why a label cannot show its text whole, or empty when it can.
inline QString labelCut(QLabel *label)
{
    if (label->text().trimmed().isEmpty())
        return QString();
    const bool rich = isRich(label);
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    if (room.width() <= 0 || room.height() <= 0)
        return QString();
    if (label->wordWrap()) {
        const int need = label->heightForWidth(label->width());
        if (need > label->height() + 1)
            return QStringLiteral("wrapped to %1 px high in %2").arg(need).arg(label->height());
        // A word wider than the room is broken inside the word.
        QString words = label->text();
        if (rich) {
            QTextDocument document;
            document.setHtml(words);
            words = document.toPlainText();
        }
        const QFontMetrics metrics(label->font());
        for (const QString &word : words.split(QRegExp(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            if (metrics.horizontalAdvance(word) > room.width() + 1)
                return QStringLiteral("the word \"%1\" is wider than %2 px").arg(word).arg(room.width());
        }
        return QString();
    }
    const int need = textWidth(rich ? label->text() : plainText(label->text()), label->font(), rich);
    if (need > room.width() + 1)
        return QStringLiteral("%1 px wide in %2").arg(need).arg(room.width());
    return QString();
}

inline QString buttonCut(QAbstractButton *button)
{
    const QString text = plainText(button->text());
    if (text.trimmed().isEmpty())
        return QString();
    const QFontMetrics metrics(button->font());
    QSize content(textWidth(text, button->font(), false), metrics.height());
    const bool hasIcon = !button->icon().isNull();
    int need = 0;
    if (auto *tool = qobject_cast<QToolButton *>(button)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return QString();
        if (hasIcon && tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            content.rwidth() += tool->iconSize().width() + 4;
    } else if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) {
        // The indicator and its spacing are room the text cannot take.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        const auto type = qobject_cast<QCheckBox *>(button) ? QStyle::CT_CheckBox : QStyle::CT_RadioButton;
        need = button->style()->sizeFromContents(type, &option, content, button).width();
    } else if (hasIcon) {
        content.rwidth() += button->iconSize().width() + 4;
    }
    // A push or tool button draws its text centred over its padding, which
    // the text may take.
    if (need == 0)
        need = content.width();
    if (need > button->width() + 1)
        return QStringLiteral("%1 px wide in %2").arg(need).arg(button->width());
    return QString();
}

// Why an empty line edit cannot show its placeholder whole (Qt elides it),
// or empty when it can.
inline QString placeholderCut(QLineEdit *edit)
{
    const QString text = edit->placeholderText();
    if (!edit->text().isEmpty() || text.trimmed().isEmpty())
        return QString();
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QMargins margins = edit->textMargins();
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .adjusted(margins.left(), 0, -margins.right(), 0);
    // The edit keeps two pixels on each side, and the first letter's bearing.
    const QFontMetrics metrics(edit->font());
    const int room = contents.width() - 4 - qMax(0, -metrics.minLeftBearing());
    const int need = metrics.horizontalAdvance(text);
    if (room > 0 && need > room)
        return QStringLiteral("%1 px wide in %2").arg(need).arg(room);
    return QString();
}

// Header sections narrower than their titles.
inline QStringList headerCuts(QHeaderView *header)
{
    QStringList cuts;
    QAbstractItemModel *model = header->model();
    if (!model)
        return cuts;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
            continue;
        const QString text = model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty())
            continue;
        // An elided title with the whole title as its tool tip is shown on purpose.
        if (header->textElideMode() != Qt::ElideNone
            && model->headerData(section, header->orientation(), Qt::ToolTipRole).toString() == text)
            continue;
        QStyleOptionHeader option;
        option.initFrom(header);
        option.section = section;
        option.orientation = header->orientation();
        option.text = text;
        option.icon = model->headerData(section, header->orientation(), Qt::DecorationRole).value<QIcon>();
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
            option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder
                ? QStyleOptionHeader::SortDown
                : QStyleOptionHeader::SortUp;
        const QSize need = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
        const int room = header->sectionSize(section);
        const int wanted = header->orientation() == Qt::Horizontal ? need.width() : need.height();
        if (wanted > room + 1)
            cuts << text + QStringLiteral("\t%1 px wide in %2").arg(wanted).arg(room);
    }
    return cuts;
}

// The widgets a layout and the layouts inside it place, all in one parent.
inline void laidOutWidgets(QLayout *layout, QList<QWidget *> *widgets)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget()) {
            if (widget->isVisible() && !widget->isWindow())
                *widgets << widget;
        } else if (QLayout *inner = item->layout()) {
            laidOutWidgets(inner, widgets);
        }
    }
}

inline QString fitName(const QWidget *widget)
{
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    return QStringLiteral("%1 \"%2\" [%3]")
        .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(), text.left(60));
}

inline bool isControl(const QWidget *widget)
{
    return qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget)
        || qobject_cast<const QLineEdit *>(widget);
}

// Every fault under root, as lines a failing test prints: a text its widget
// cuts, two visible siblings on each other, and a control reaching past its
// parent's edge (outside a scroll area, whose content may be larger).
inline QStringList faultsIn(QWidget *root)
{
    QStringList faults;
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *widget : all) {
        if (!widget->isVisible() || widget->isWindow())
            continue;
        QString why;
        if (auto *label = qobject_cast<QLabel *>(widget))
            why = labelCut(label);
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            why = buttonCut(button);
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            why = placeholderCut(edit);
        if (!why.isEmpty())
            faults << QStringLiteral("cut: %1: %2").arg(fitName(widget), why);

        QWidget *parent = widget->parentWidget();
        const bool scrolled = parent && qobject_cast<QAbstractScrollArea *>(parent->parentWidget())
            && parent == static_cast<QAbstractScrollArea *>(parent->parentWidget())->viewport();
        if (parent && !scrolled && isControl(widget) && !parent->rect().contains(widget->geometry()))
            faults << QStringLiteral("outside: %1 at %2,%3 %4x%5 in %6x%7")
                          .arg(fitName(widget))
                          .arg(widget->x())
                          .arg(widget->y())
                          .arg(widget->width())
                          .arg(widget->height())
                          .arg(parent->width())
                          .arg(parent->height());
    }
    QList<QWidget *> parents = all;
    parents.prepend(root);
    for (QWidget *parent : qAsConst(parents)) {
        if (!parent->isVisible())
            continue;
        QList<QWidget *> shown;
        for (QObject *child : parent->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (widget && widget->isVisible() && !widget->isWindow())
                shown << widget;
        }
        for (int i = 0; i < shown.size(); ++i) {
            for (int j = i + 1; j < shown.size(); ++j) {
                const QRect both = shown.at(i)->geometry().intersected(shown.at(j)->geometry());
                // Frames drawn edge to edge may share a pixel line.
                if (both.width() > 1 && both.height() > 1)
                    faults << QStringLiteral("overlap: %1 and %2").arg(fitName(shown.at(i)), fitName(shown.at(j)));
            }
        }
    }
    return faults;
}

} // namespace WidgetFit
