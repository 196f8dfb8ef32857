// The junction of two coaxial lines of any radii and fillings at a
// frequency, by mode matching: the TEM mode and the TM0n modes (the only ones
// a concentric junction excites) of both lines, each line with its own
// permittivity, matched over the aperture the two lines share.
//
// The aperture is the annulus both cross-sections cover, max(a1, a2) < r <
// min(b1, b2); beyond it each line ends on a metal face (an annular step of
// its inner or outer conductor, or both). The transverse electric field on
// the junction plane is expanded in the modes of the aperture taken as a
// line of its own (TEM and its TM0n modes), which makes it 0 on every face;
// each line's modal voltages are that field's projections, and the magnetic
// field is continuous over the aperture. The line voltage across the
// aperture is the same on both sides, so the junction seen by the TEM modes
// is exactly a shunt admittance at the plane followed by the ideal impedance
// step: j omega C(omega), C real (a capacitance) while every TM mode is
// evanescent, complex where one propagates. A face between two fillings with
// the same radii excites no TM mode: C = 0 exactly.
//
// Units: radii in mm, angular frequencies in rad/s, capacitances in F.
#pragma once

#include <math.h>  // j0, y0, j1, y1

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "model/field/field_model.h"

namespace tran::field {

class TmModeStore;

// The first `count` roots x (ascending) of the TM0n condition
// J0(x c) Y0(x) - Y0(x c) J0(x) = 0 of the line with inner radius c (0 < c < 1)
// and outer radius 1: the cut-off wave numbers k b of its TM0n modes. Throws
// std::invalid_argument for c outside (0, 1).
std::vector<double> tm0n_roots(double c, int count);

// The Bessel functions of orders 0 and 1 that the mode matching takes, from
// the C library (j0, y0, j1, y1 of POSIX): within 3e-16 of the exact values
// at the arguments it meets (up to a few hundred; tests/model/field/
// part_physics_test.cpp), where std::cyl_bessel_j and std::cyl_neumann are
// off by 1e-14 at 100, and eight times as fast.
inline double bessel_j0(double x) { return ::j0(x); }
inline double bessel_y0(double x) { return ::y0(x); }
inline double bessel_j1(double x) { return ::j1(x); }
inline double bessel_y1(double x) { return ::y1(x); }

// The radial functions of the TM0n mode of cut-off k (1/mm) of a line of
// inner radius a, at r (mm):
//   Phi(r) = J0(k r) Y0(k a) - Y0(k r) J0(k a)  (E_z; 0 at a and at b)
//   R(r)   = J1(k r) Y0(k a) - Y1(k r) J0(k a)  (E_r and H_phi; -Phi' / k)
inline double tm0n_phi(double k, double a, double r) {
  return bessel_j0(k * r) * bessel_y0(k * a) - bessel_y0(k * r) * bessel_j0(k * a);
}
inline double tm0n_radial(double k, double a, double r) {
  return bessel_j1(k * r) * bessel_y0(k * a) - bessel_y1(k * r) * bessel_j0(k * a);
}

// Whether this build has the mode matching below (it needs Eigen); without
// it nothing here but tm0n_roots may be called.
bool mode_matching_built();

// The cross-section of a line at a junction: inner and outer radius (mm,
// 0 < a < b) and the relative permittivity of its filling (>= 1).
struct CoaxRegion {
  double a = 0;
  double b = 0;
  double permittivity = 1;
  bool operator==(const CoaxRegion&) const = default;
};

// The junction from the line `left` (port 1) to the line `right` (port 2).
// The aperture carries `modes` TM modes (>= 1); each line carries
// round(modes x its gap / the aperture's gap) of them (so that both resolve
// the same radial detail, the ratio that gives the right behaviour at the
// edges), or the counts given (> 0) for a line that two junctions share.
// Made once per distinct junction (the modes' roots and couplings), then
// evaluated at any frequency. Throws std::invalid_argument for radii or a
// permittivity outside their ranges, for lines that share no aperture
// (max(a1, a2) >= min(b1, b2)) or for fewer than one mode.
class JunctionModes {
 public:
  JunctionModes(const CoaxRegion& left, const CoaxRegion& right, int modes, int left_modes = 0,
                int right_modes = 0, TmModeStore* store = nullptr);

  // The TM modes each line gets at a junction of `modes` aperture modes
  // without counts given: {left, right}.
  static std::pair<int, int> line_modes_for(const CoaxRegion& left, const CoaxRegion& right,
                                            int modes);

  const CoaxRegion& left() const;
  const CoaxRegion& right() const;
  int aperture_modes() const;
  int left_modes() const;
  int right_modes() const;

  // The shunt "capacitance" (F) at the angular frequency omega (rad/s, >= 0):
  // the admittance j omega C across the aperture's voltage. Real below the
  // lowest TM cut-off of the two lines (the filled ones at cut-off / sqrt(er));
  // above it the propagating modes take power and C has a negative imaginary
  // part. omega = 0 gives the electrostatic step capacitance.
  Cplx capacitance(double omega) const;

  // The lowest TM cut-off (rad/s) of the two lines, each over sqrt(er).
  double lowest_cutoff() const;

  struct Impl;
  const Impl& impl() const { return *impl_; }

 private:
  std::shared_ptr<const Impl> impl_;
};

// Two junctions a section apart, every mode of the section between them
// cascaded by the generalised scattering matrices: first.right() must equal
// second.left() with the same number of modes (the section). The section is
// `length` mm long; its TEM mode propagates as exp(-gamma z) (gamma in 1/m:
// with the conductor and dielectric loss of the line, or j omega sqrt(er) /
// c), its TM modes decay as exp(-sqrt(kc^2 - er k^2) z). Returns the TEM
// two-port from the line before the first junction (port 1) to the line
// after the second (port 2), each port referred to its line's own (real)
// impedance. Throws std::invalid_argument for sections that do not match.
FieldTwoPort coupled_junctions(const JunctionModes& first, const JunctionModes& second,
                               double length, Cplx gamma, double omega);

// The same for a chain of junctions, each section between two of them
// (lengths[t] mm and gammas[t] 1/m between chain[t] and chain[t + 1]) shared
// as above. The modes of a section that decay below 1e-9 over it are left
// out of the cascade (each junction sees them matched already).
FieldTwoPort coupled_junctions(const std::vector<const JunctionModes*>& chain,
                               const std::vector<double>& lengths, const std::vector<Cplx>& gammas,
                               double omega);

}  // namespace tran::field
