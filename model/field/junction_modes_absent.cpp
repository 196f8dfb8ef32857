// A build without Eigen has no mode matching of the general junction: the
// walk refuses such parts before it makes one (mode_matching_built()).
#include <stdexcept>

#include "model/field/coax_modes.h"

namespace tran::field {

namespace {
// A logic_error, since calling in here is a caller's mistake, not bad input. Being [[noreturn]],
// it can stand as the whole body of functions that must return a value.
[[noreturn]] void absent() {
  throw std::logic_error("this tran is built without the mode matching of junctions (Eigen)");
}
}  // namespace

bool mode_matching_built() { return false; }

// The accessors left() and right() read these two members, so the type must be complete here. The
// constructor below throws before it sets impl_, so it never yields an object for them to be
// called on.
struct JunctionModes::Impl {
  CoaxRegion left, right;
};

JunctionModes::JunctionModes(const CoaxRegion&, const CoaxRegion&, int, int, int, TmModeStore*) {
  absent();
}
std::pair<int, int> JunctionModes::line_modes_for(const CoaxRegion&, const CoaxRegion&, int) {
  absent();
}
const CoaxRegion& JunctionModes::left() const { return impl_->left; }
const CoaxRegion& JunctionModes::right() const { return impl_->right; }
int JunctionModes::aperture_modes() const { absent(); }
int JunctionModes::left_modes() const { absent(); }
int JunctionModes::right_modes() const { absent(); }
Cplx JunctionModes::capacitance(double) const { absent(); }
double JunctionModes::lowest_cutoff() const { absent(); }
FieldTwoPort coupled_junctions(const JunctionModes&, const JunctionModes&, double, Cplx, double) {
  absent();
}
FieldTwoPort coupled_junctions(const std::vector<const JunctionModes*>&, const std::vector<double>&,
                               const std::vector<Cplx>&, double) {
  absent();
}

}  // namespace tran::field
