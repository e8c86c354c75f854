/*
 * Supplies the looks the batch dialogs share: theme colours as style-sheet text, heading labels,
 * coloured count texts and a turning progress indicator. The widgets made here belong to the
 * parent passed in.
 */
#include "batch_dialogs/BatchAppTheme.h"

#include "config/DevodGlobals.h"
#include "config/RodeResourceConfig.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"
#include "widgets/RotateAnimLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace BatchAppTheme {

QString color(const char *key)
{
    return getRGBAString(RodeResourceConfig::getInstance()
                             ->getConfig(QStringLiteral("QssColor"), QString::fromLatin1(key))
                             .toString());
}

QLabel *makeTitleLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("RodeLabelText_Regular_14"));
    label->setFixedHeight(int(28 * gScale));
    return label;
}

QString countText(const QString &text)
{
    // arg() fills the lowest-numbered marker left, so the count has to be in the text before this
    // call.
    return text.arg(color("text_theme_color"));
}

QWidget *makeLoadingIndicator(QWidget *over)
{
    auto *indicator = new QWidget(over);
    auto *grid = new QGridLayout(indicator);
    auto *turning = new RotateAnimLabel(adjusteResourcePath(QStringLiteral(":/progress.png")), indicator);
    grid->addWidget(turning, 0, 0, Qt::AlignCenter);
    turning->startAnimation(50);
    // This layout stretches the indicator over the whole widget. A widget can hold one layout, so
    // the one passed in must not have its own yet.
    auto *cover = new QVBoxLayout(over);
    cover->setContentsMargins(0, 0, 0, 0);
    cover->setSpacing(0);
    cover->addWidget(indicator);
    return indicator;
}

} // namespace BatchAppTheme
