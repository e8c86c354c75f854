#pragma once

#include <QObject>
#include <QVariant>

class KeyMappingWidget;

// The overlay's "KEYMAPPING_*" bus services and the two game-scene messages:
// registered for as long as it lives, each unpacks the bus's argument and
// hands it on to the overlay or one of its parts. The side panels and the
// window reach the overlay through these.
class OverlayBusServices : public QObject
{
    Q_OBJECT
public:
    explicit OverlayBusServices(KeyMappingWidget &overlay);
    ~OverlayBusServices() override;

public slots:
    QVariant switchDisplayMode(QVariant *value);
    QVariant switchKeyMap(QVariant *value);
    QVariant updateTransparent(QVariant *value);
    QVariant updateMouseMoveMode(QVariant *value);
    QVariant updateSprintMode(QVariant *value);
    QVariant copyCurrentConfig(QVariant *value);
    QVariant updateConfigName(QVariant *value);
    void sceneChanged(QVariant *value);
    void unableLoadTexture(QVariant *value);
    QVariant editMacrosItem(QVariant *value);
    QVariant shakeItems(QVariant *value);
    QVariant updateTips(QVariant *value);
    QVariant focusItemKey(QVariant *value);
    QVariant sideEditMode(QVariant *value);
    QVariant quitAll(QVariant *value);
    QVariant checkDirty(QVariant *value);
    QVariant switchMode(QVariant *value);
    QVariant saveAll(QVariant *value);
    QVariant clearAll(QVariant *value);
    QVariant exitMacrosEdit(QVariant *value);
    QVariant selectedClickMode(QVariant *value);
    QVariant selectedAttack(QVariant *value);
    QVariant selectedShootAction(QVariant *value);
    QVariant selectedObserve(QVariant *value);
    QVariant selectedSight(QVariant *value);
    QVariant selectedMove(QVariant *value);
    QVariant selected3dView(QVariant *value);
    QVariant selectedGps(QVariant *value);
    QVariant selectedGravityTilt(QVariant *value);
    QVariant selectedMacros(QVariant *value);
    QVariant selectedRepeatTouch(QVariant *value);
    QVariant selectedRecord(QVariant *value);
    QVariant selectedCooperateTouch(QVariant *value);
    QVariant selectedTouchSlide(QVariant *value);
    QVariant selectedShootViewDir(QVariant *value);
    QVariant modifyItemKey(QVariant *value);
    QVariant selectedJoyBtn(QVariant *value);
    QVariant selectedJoyLStick(QVariant *value);
    QVariant selectedJoyRStick(QVariant *value);

private:
    KeyMappingWidget &m_overlay;
};
