// The local maxima of a response over a band, located as continuous maxima:
// a dense sampling, then each local maximum of the samples refined by a
// golden-section search on the interval between its neighbours.
#pragma once

#include <functional>
#include <vector>

namespace tran::design {

struct BandPeak {
  double f = 0;      // MHz
  double value = 0;  // of the response
};

// The samples a band needs for a structure of total length `total_length`
// (mm): 16 per period of the fastest ripple the sections can make
// (150,000 MHz mm / total length), at least 65, at most 20,001.
int band_samples(double fmin, double fmax, double total_length);

// The local maxima of g over fmin..fmax (MHz, fmin < fmax), in order of
// frequency: g at `samples` (>= 3) equally spaced points with both edges;
// every sample not below its neighbours (an edge against its one neighbour),
// or the `most` highest of them when there are more, is refined until its
// interval is below `tolerance` (MHz). With 16 samples per ripple a sample
// is within a few percent of its maximum, so the band's largest maximum is
// among the highest samples' unless the lines ripple a thousand times more
// often than the band is wide (band_samples' limit). g is taken as it comes:
// its faults travel on.
std::vector<BandPeak> band_maxima(const std::function<double(double)>& g, double fmin, double fmax,
                                  int samples, double tolerance, int most = 64);

// The largest of the peaks (value -1 and f = fmin for none).
BandPeak worst_of(const std::vector<BandPeak>& peaks);

}  // namespace tran::design
