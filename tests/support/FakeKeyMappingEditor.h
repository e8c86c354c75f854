/*
 * Plays the editor behind the phone window's panels without any real key mapping. Getters return
 * public fields that the test sets directly. Requests from the panels go the other way: a few
 * update a field, most only leave an entry in calls, and the test compares that list with the
 * order it expects.
 */
#pragma once

// For phone window tests (they link the phone window core): header only, so
// the support library itself does not need the phone window.

#include "keymap/JoystickConfig.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap/KeyMappingEditor.h"

#include <QStringList>
#include <QWidget>

// The key-mapping editor as plain state the test sets; every change the
// panels ask for is logged as "name(arg, ...)" in call order.
class FakeKeyMappingEditor : public KeyMappingEditor
{
public:
    // Null unless the test sets it; the fake never creates or deletes a widget.
    QWidget *widget = nullptr;
    QString package = QStringLiteral("com.studio.game");
    int navigation = 0;
    int operatorModeValue = 0;
    bool mappingEnabled = true;
    bool displayEnabled = true;
    int transparencyValue = 70;
    bool joystickAttached = false;
    int mode = 0;
    bool needCheckModify = false;
    QStringList calls;

    QWidget *editorWidget() override { return widget; }
    QString foregroundPackage() const override { return package; }
    int navigationMode() const override { return navigation; }
    int operatorMode() const override { return operatorModeValue; }
    void setOperatorMode(int value) override
    {
        // Stored as well as logged, so operatorMode() answers the new value afterwards.
        operatorModeValue = value;
        log("setOperatorMode", {QString::number(value)});
    }
    bool isKeyMappingEnabled() const override { return mappingEnabled; }
    bool isDisplayEnabled() const override { return displayEnabled; }
    int transparency() const override { return transparencyValue; }
    bool isJoystickAttached() const override { return joystickAttached; }
    void setMode(int value) override
    {
        mode = value;
        log("setMode", {QString::number(value)});
    }
    void refreshVisibility() override { log("refreshVisibility", {}); }
    // Kept as state only: it adds no entry to calls, so a test checks needCheckModify itself.
    void setNeedCheckModify(bool need) override { needCheckModify = need; }
    void reload(bool notify) override { log("reload", {flag(notify)}); }
    void storeRecord(const KeyMappingConfig &record) override
    {
        // Only these three values of the record reach the log; app "a", name "b" and navigation 1
        // give "storeRecord(a, b, 1)". The record itself is not kept.
        log("storeRecord", {record.getAppName(), record.getName(), QString::number(record.getMouseNavi())});
    }
    void clearAll(bool notify) override { log("clearAll", {flag(notify)}); }
    void resetToDefault() override { log("resetToDefault", {}); }
    void reloadJoyRecord(const QString &name) override { log("reloadJoyRecord", {name}); }
    void switchJoyRecord(const QString &pkg, const QString &name) override { log("switchJoyRecord", {pkg, name}); }
    void clearJoyItems(int kind) override { log("clearJoyItems", {QString::number(kind)}); }
    void createJoyItems(const JoystickConfig &record) override { log("createJoyItems", {record.name}); }
    void applyJoystickRecord(const JoystickConfig &record) override { log("applyJoystickRecord", {record.name}); }
    void saveJoyRecord(const JoystickConfig &record) override { log("saveJoyRecord", {record.name}); }
    void storeJoyRecord(const JoystickConfig &record) override { log("storeJoyRecord", {record.name}); }

private:
    // Spells booleans out, so reload(true) is logged as "reload(true)".
    static QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    void log(const char *name, const QStringList &args)
    {
        // Both places are filled by one arg() call, so a "%1" inside an argument stays as it is.
        // No arguments leave empty brackets: "refreshVisibility()".
        calls << QStringLiteral("%1(%2)").arg(QLatin1String(name), args.join(QStringLiteral(", ")));
    }
};
