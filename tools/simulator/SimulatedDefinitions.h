#pragma once

#include <QByteArray>

// The default key-mapping database the simulated service offers for download:
// built from the checked-in SQL text and keyed with the database key the
// console and phone windows beside the simulator use. Built on first use, once
// per process.
QByteArray simulatedDefinitions();

// Serves the shipped configurations as a later release would: every one under
// version "<major>.0" with its items moved, so that stored configurations of
// an older major version are refreshed at the next phone window start. Takes
// effect only before the first simulatedDefinitions(); 0 keeps the text's.
void setSimulatedDefinitionsMajor(int major);
