#pragma once

#include <QList>
#include <QString>

// The product's own C++ sources and headers, read from the source tree: what
// the programs name (text keys, pictures) is checked against what they carry.
// Tests, build trees and fetched code are left out.
struct ProductSource
{
    QString relativePath;
    QString text;
};

QList<ProductSource> productSources();
