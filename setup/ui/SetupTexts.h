#pragma once

#include "SetupResult.h"

#include <QString>

// What the user reads about a setup result, in the program's language; a
// removal that kept files lists them below, one a line.
QString setupErrorText(const SetupResult &result);
// For a result that is fine but kept the user's data: where and what; empty
// when nothing was kept.
QString setupNotesText(const SetupResult &result);
// "  <name>: <why>" a line, at most limit lines and one more for the rest.
QString keptFilesText(const QList<KeptFile> &kept, int limit = 40);

// text with %1 replaced by detail; text as it is when it has no %1 (an
// untranslated key).
QString withDetail(const QString &text, const QString &detail);
