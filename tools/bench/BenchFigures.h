#pragma once

#include <vector>

// What the benchmarks share: order statistics of their samples and the
// physical floor they print their figures beside.
namespace BenchFigures {

// The value below which a share p (0..1) of the samples lie; 0 when empty.
double percentile(std::vector<double> values, double p);
double median(const std::vector<double> &values);

// Round trips of a line-sized message over one loopback TCP connection, in
// microseconds.
std::vector<double> loopbackRoundTrips(int count);

} // namespace BenchFigures
