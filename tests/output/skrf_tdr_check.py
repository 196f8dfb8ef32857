"""The time-domain reflectometer's profile (--tdr) against scikit-rf.

For every bundled example, tran writes the profile as CSV and S11 on the
profile's own harmonic grid as Touchstone 1.1 (--touchstone-reference R1,
the version Debian's scikit-rf 0.15 reads); with port 2 ended in R2 again
(the reflection of the load R2 in the file's R1), scikit-rf takes the same S11 at DC (the CSV's comment gives it: the
value tran extrapolated) and its step_response with the same Kaiser window
(beta 6) and the same number of samples. The step responses must agree
sample by sample within 2e-6 (the Touchstone file's nine digits, the
renormalisation and the sums in double precision). scikit-rf 0.15 labels
its samples one sample late (its time axis starts at -T/2 + dt); the check
compares the samples and says so. Exits 77 (skipped) without scikit-rf.

    python3 skrf_tdr_check.py TRAN_BINARY SOURCE_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import warnings

try:
    import numpy as np
    import skrf
except ImportError:
    print("scikit-rf is not installed: skipped")
    sys.exit(77)

TRAN, SOURCE = sys.argv[1], sys.argv[2]
MODELS = {"field-50-to-150": ["--model", "field"]}
HEAD = re.compile(r"# low-pass step response of S11: (\d+) harmonics of (\S+) Hz up to (\S+) Hz, "
                  r"rise time (\S+) s, Kaiser window beta (\S+), S11 at DC (\S+)")


def check(example, folder):
    shutil.copy(os.path.join(SOURCE, "examples", example, "tran.dat"), folder)
    options = MODELS.get(example, [])
    run = subprocess.run([TRAN, "--tdr", "p.csv"] + options, cwd=folder, capture_output=True,
                         text=True)
    assert run.returncode == 0, run.stderr
    with open(os.path.join(folder, "p.csv")) as f:
        head = HEAD.match(f.readline())
    n_harm, step, top, rise, beta, dc = (int(head[1]), float(head[2]), float(head[3]),
                                         float(head[4]), float(head[5]), float(head[6]))
    profile = np.loadtxt(os.path.join(folder, "p.csv"), delimiter=",", skiprows=2)
    with open(os.path.join(folder, "tran.dat")) as f:
        r1, r2 = [float(x) for x in f.read().split("\n")[2].split()[:2]]
    sweep = f"{step / 1e6!r}:{top / 1e6!r}:{n_harm}"
    run = subprocess.run([TRAN, "--touchstone", "t.s2p", "--touchstone-reference", repr(r1),
                          "--sweep", sweep] + options, cwd=folder, capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        net = skrf.Network(os.path.join(folder, "t.s2p"))
        # Port 2 ended in R2 again: the input's reflection with that load
        # (scikit-rf 0.15's renormalize needs numpy's removed np.complex).
        g = (r2 - r1) / (r2 + r1)
        s = net.s
        s11 = s[:, 0, 0] + s[:, 1, 0] * s[:, 0, 1] * g / (1 - s[:, 1, 1] * g)
        freq = skrf.Frequency.from_f(np.concatenate(([0.0], net.f)), unit="hz")
        one_port = skrf.Network(frequency=freq, s=np.concatenate(([dc], s11)), z0=r1)
        m = n_harm + 1
        n = 16 * m  # the profile's samples of the period
        t, y = one_port.step_response(window=("kaiser", beta), n=n)
    ours = profile[:, 3]
    theirs = y[n // 2:n // 2 + len(ours)]
    error = np.max(np.abs(ours - theirs))
    # Their time labels, one sample late.
    dt = 1 / (n * (net.f[1] - net.f[0]))
    late = (t[n // 2] - 0) / dt
    z = profile[:, 2]
    print(f"{example:24s} {n_harm:5d} harmonics to {top / 1e9:.4g} GHz, rise {rise * 1e12:.4g} ps:"
          f" impedance {z.min():.3f} to {z.max():.3f} ohm, |ours - scikit-rf| <= {error:.2e}"
          f" (their labels {late:.2f} sample late)")
    assert error < 2e-6, example
    # Apart from the samples, the profile is the step response's impedance.
    assert np.allclose(profile[:, 2], r1 * (1 + ours) / (1 - ours), rtol=1e-8)


for example in sorted(os.listdir(os.path.join(SOURCE, "examples"))):
    if not os.path.isfile(os.path.join(SOURCE, "examples", example, "tran.dat")):
        continue
    with tempfile.TemporaryDirectory() as folder:
        check(example, folder)
