#pragma once

#include "phone_model/PackageInfo.h"

#include <QString>
#include <QStringList>

// Whether a phone may be cloned onto another, judged from the two phones'
// package records: the same package type (exact; two empty types match), or
// an upgrade entry of the source's package "<destination module>-1".
namespace CloneFit {

bool fits(const PackageInfo &source, const PackageInfo &destination, const QString &destinationModule);

// What the user reads when the service refused a clone (rc not 0): with
// phones lent to this account among it, that only their owner clones them,
// naming them, whatever code the service gave; else the code's text.
QString refusalText(int rc, const QStringList &lentNames);
QString refusalLogLine(int rc, const QStringList &lentNames);

} // namespace CloneFit
