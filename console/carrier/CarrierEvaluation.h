#pragma once

#include <QList>

// How the speed test turns round trips into the preferred carrier.
namespace CarrierEvaluation {

// Average used when a carrier keeps no usable sample: loses to any measured one.
constexpr int NoAverage = 65535;

// Only answers of 1 to 499 ms count; then the extremes are trimmed, one lowest
// and one highest per pass, down to the larger of 10 and (count - 20), at least
// one pass; the integer mean of what is left.
int carrierAverage(const QList<int> &samples);

// The carrier (0..3) with the smallest average; on a tie the lower number.
int preferredCarrier(const QList<int> samples[4]);

} // namespace CarrierEvaluation
