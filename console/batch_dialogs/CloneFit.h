#pragma once

#include "phone_model/PackageInfo.h"

#include <QString>

// Whether a phone may be cloned onto another, judged from the two phones'
// package records: the same package type (exact; two empty types match), or
// an upgrade entry of the source's package "<destination module>-1".
namespace CloneFit {

bool fits(const PackageInfo &source, const PackageInfo &destination, const QString &destinationModule);

} // namespace CloneFit
