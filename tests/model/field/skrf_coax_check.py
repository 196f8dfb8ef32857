"""The field model's conductor loss against scikit-rf's coaxial line.

A matched air line of 1 m (R1 = R2 = the section's impedance, so no step) in
7 mm line, run by tran with --model field and a conductivity, against
skrf.media.Coaxial with the same radii and conductivity: the insertion loss
-20 log10 |S21| within 0.3%. Two differences remain, both known: the
impedance of the geometry (60 ln(b/a) here, eta0 / (2 pi) ln(b/a) there,
7e-4 apart) and the internal inductance of the skin layer, which scikit-rf
leaves out (the loss changes at the next order, alpha / beta: up to 1e-3 at
1 GHz for brass). Exits 77 (skipped) where scikit-rf is not installed.

    python3 skrf_coax_check.py TRAN_BINARY
"""
import cmath
import math
import os
import subprocess
import sys
import tempfile

try:
    import skrf
    from skrf.media import Coaxial
except ImportError:
    print("scikit-rf is not installed: skipped")
    sys.exit(77)

TRAN = sys.argv[1]
FREQUENCIES = [1000, 6000, 12000, 18000]  # MHz
D = 7e-3  # m


def tran_loss(z, sigma):
    lines = ["0 1000 2000", "0.1 0.5 0.001 10 10", f"{z} {z} 1 {len(FREQUENCIES)} 7"]
    lines += [str(f) for f in FREQUENCIES]
    lines += ["1000 0", f"{z} 0", "0", ""]
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "tran.dat"), "w") as f:
            f.write("\n".join(lines))
        subprocess.run([TRAN, "--model", "field", "--conductivity", str(sigma)], cwd=folder,
                       check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(folder, "tran1.dat")) as f:
            rows = [line.split() for line in f.read().splitlines()]
    return [-20 * math.log10(float(rows[3 * k + 1][2])) for k in range(len(FREQUENCIES))]


def skrf_loss(z, sigma):
    # scikit-rf's line constants (its renormalisation fails with Debian's
    # numpy); the line of 1 m between ports of z ohm from its ABCD matrix.
    frequency = skrf.Frequency.from_f(FREQUENCIES, unit="mhz")
    line = Coaxial(frequency=frequency, Dint=D * math.exp(-z / 60), Dout=D, epsilon_r=1,
                   sigma=sigma)
    losses = []
    for zc, gamma in zip(line.Z0, line.gamma):
        a = cmath.cosh(gamma * 1.0)
        b = zc * cmath.sinh(gamma * 1.0)
        c = cmath.sinh(gamma * 1.0) / zc
        losses.append(-20 * math.log10(abs(2 / (a + b / z + c * z + a))))
    return losses


worst = 0
for z in (50, 75):
    for sigma in (5.8e7, 1.62e7):
        for f, ours, theirs in zip(FREQUENCIES, tran_loss(z, sigma), skrf_loss(z, sigma)):
            deviation = ours / theirs - 1
            print(f"{z} ohm, {sigma:g} S/m, {f} MHz: tran {ours:.5f} dB, scikit-rf "
                  f"{theirs:.5f} dB ({deviation:+.2e})")
            worst = max(worst, abs(deviation))
print(f"largest relative deviation: {worst:.2e}")
sys.exit(0 if worst < 3e-3 else 1)
