#pragma once

#include <QByteArray>

// The default key-mapping database the simulated service offers for download:
// built from the checked-in SQL text and keyed with the database key the
// console and phone windows beside the simulator use. Built on first use, once
// per process.
QByteArray simulatedDefinitions();
