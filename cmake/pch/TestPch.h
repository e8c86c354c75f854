// The product's precompiled headers plus the test library, for every test.
#pragma once

#include "ProductPch.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Test files register with their folder's program instead of defining main().
#include "../../tests/support/group/TestGroup.h"
