#pragma once

#include "DefaultDbScript.h"
#include "PhoneWindowFixture.h"
#include "TestWaits.h"
#include "channels/PhoneEventSink.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "storage/DatabaseHelpers.h"

#include <QString>
#include <QtTest>

// Makes the fixture's window over the shipped default database, shows it and
// lets the phone name a game that database maps, as the simulated game does:
// false, with the reason, when the database or the game's key hints did not
// come. The test hands the event sink's receiver back in its cleanup.
inline bool showMappedGame(PhoneWindowFixture &fixture, QString *why,
                           const QString &game = QStringLiteral("com.example.game"))
{
    if (!DefaultDbScript::build(fixture.folder->filePath(QStringLiteral("RaVadurDef.db")), DefaultDbScript::sql(),
                                getDatabasePassword(), why))
        return false;
    fixture.window = std::make_unique<MainWindow>(nullptr);
    MainWindow *window = fixture.window.get();
    window->show();
    window->initialize();
    KeyMappingWidget *overlay = window->keyMappingWidget();
    if (!overlay || !QTest::qWaitFor([overlay] { return !overlay->renderRect().isEmpty(); }, TestWaits::reply)) {
        *why = QStringLiteral("the overlay got no picture");
        return false;
    }
    PhoneEventSink *sink = PhoneEventSink::instance();
    sink->setReceiver(window);
    sink->setForegroundPackage(game);
    sink->post(PhoneEventSink::App);
    if (!QTest::qWaitFor([overlay] { return overlay->mode() == 2; }, TestWaits::reply)) {
        *why = QStringLiteral("the game's key hints did not show");
        return false;
    }
    return true;
}
