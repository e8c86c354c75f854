#pragma once

#include "SetupResult.h"

#include <QString>

// What the user reads about a setup result, in the program's language.
QString setupErrorText(const SetupResult &result);

// text with %1 replaced by detail; text as it is when it has no %1 (an
// untranslated key).
QString withDetail(const QString &text, const QString &detail);
