#pragma once

#include "database/KeyDescription.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

class KeyMappingWidget;
class OverlayMouseEditor;
class QPainter;

// Draws the overlay's keyboard-and-mouse items: their edit decorations and
// the swipe path being drawn in edit mode, their key hints in play mode, and
// there, in navigation mode 2, the current game scene's key texts at the left.
class OverlayPainter
{
public:
    OverlayPainter(const KeyMappingWidget &overlay, const OverlayMouseEditor &editor);

    // The painter's font is the overlay's; mode and options are read from it.
    void paintItems(QPainter *painter);
    // The key hints of the game scene now shown ("SMART_SCENE_CHANGED").
    void setSceneKeyDescriptions(const QList<KeyDescription> &descriptions)
    {
        m_sceneKeyDescriptions = descriptions;
    }
    const QList<KeyDescription> &sceneKeyDescriptions() const { return m_sceneKeyDescriptions; }
    // One scene hint line's texts, its key tokens replaced by the items' keys.
    QStringList sceneHintTexts(const QStringList &tokens) const;
    // The small hint circle with the small picture of a mouse key over it.
    static QPixmap keyCapPixmap(const QString &keyText);

private:
    void paintSceneHints(QPainter *painter);

    const KeyMappingWidget &m_overlay;
    const OverlayMouseEditor &m_editor;
    QList<KeyDescription> m_sceneKeyDescriptions;
};
