#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The mapping tools the key-mapping panel offers, and which it shows in which
// mode and on which tab. Keys are translated in the panel's context.
namespace KeyMappingTools {

struct Tool
{
    const char *id;
    const char *dragPicture;
    const char *service;
    const char *captionKey;
    const char *groupKey;
    const char *toolKey;
};

// The 19 tools in table order.
const QVector<Tool> &table();

QStringList wasdTools();
QStringList lolTools();
QStringList mode2Tools();
QStringList joyTools();
QStringList baseTabTools();
QStringList advancedTabTools();

// The tip under a tile: group and tool text on two lines (four for "observe").
QString tipText(const Tool &tool);
QString caption(const Tool &tool);

// The tiles a mode list lays out: (tool id, tab 0 Base or 1 Advanced, row,
// column), two to a row in the list's order.
struct Placement
{
    QString id;
    int tab;
    int row;
    int column;
};
QVector<Placement> layout(const QStringList &modeList);

} // namespace KeyMappingTools
