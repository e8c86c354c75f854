/*
 * Reduces each carrier's round trips to a trimmed mean and picks the carrier with the smallest
 * one. preferredCarrier compares the results of carrierAverage, where NoAverage stands for a
 * carrier without usable samples.
 */
#include "carrier/CarrierEvaluation.h"

#include <QtGlobal>

namespace CarrierEvaluation {

int carrierAverage(const QList<int> &samples)
{
    QList<int> kept;
    for (int sample : samples) {
        if (sample >= 1 && sample <= 499)
            kept.append(sample);
    }
    // 100 usable samples give a target of 80, reached in 10 passes. 25 give a target of 10, and as
    // a pass takes two, the loop ends at 9. One or two samples are used up by the first pass and
    // lead to NoAverage.
    const int target = qMax(10, kept.size() - 20);
    do {
        int lowest = 500;
        int highest = 0;
        for (int sample : qAsConst(kept)) {
            lowest = qMin(lowest, sample);
            highest = qMax(highest, sample);
        }
        bool lowestGone = false;
        bool highestGone = false;
        // Walking backwards keeps the indexes still to be visited valid after a removal. If all
        // values are equal, two different entries go, one as lowest and one as highest.
        for (int i = kept.size() - 1; i >= 0; --i) {
            if (!lowestGone && kept.at(i) == lowest) {
                kept.removeAt(i);
                lowestGone = true;
            } else if (!highestGone && kept.at(i) == highest) {
                kept.removeAt(i);
                highestGone = true;
            }
        }
    } while (kept.size() > target);

    if (kept.isEmpty())
        return NoAverage;
    long long sum = 0;
    for (int sample : qAsConst(kept))
        sum += sample;
    return int(sum / kept.size());
}

int preferredCarrier(const QList<int> samples[4])
{
    int best = 0;
    int bestAverage = carrierAverage(samples[0]);
    for (int carrier = 1; carrier < 4; ++carrier) {
        const int average = carrierAverage(samples[carrier]);
        // The strict comparison keeps the lower number on a tie: averages of 80, 60, 60 and 65535
        // give carrier 1. If no carrier has an average, the result is 0.
        if (average < bestAverage) {
            best = carrier;
            bestAverage = average;
        }
    }
    return best;
}

} // namespace CarrierEvaluation
