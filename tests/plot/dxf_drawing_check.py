"""The drawing's DXF read back by ezdxf against the part it draws.

    python3 dxf_drawing_check.py TRAN_BINARY SOURCE_DIR

tran runs on bundled examples with --drawing part.dxf and --save-problem;
the saved problem (9 significant digits, the very single values) gives the
part independently: each step's position the sum of the lengths before it,
each inner diameter D exp(-Z / K) with K = 60 ohm (classic) or eta0 / 2 pi
(field). Every line of the inner conductor's profile, the bore, every
diameter's and every position's dimension must lie within 0.5 um of it; on
a machining grid every figure must be a multiple of the grid within 0.5 um.
The file must be R12, audit clean, with its layers named for what they hold.
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed: skipped")
    sys.exit(77)

TRAN, SOURCE = sys.argv[1], sys.argv[2]
WITHIN = 0.5e-3  # mm
ETA0 = 4e-7 * math.pi * 299792458.0
LAYERS = {"INNER_CONDUCTOR", "INNER_CONDUCTOR_SECTION", "BORE", "AXIS",
          "INPUT_AND_OUTPUT_LINES", "DIAMETERS", "POSITIONS_FROM_INPUT_FACE", "TITLE_BLOCK"}
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def saved_part(path):
    """R1, R2, DIAM1 and the (length, impedance) of every section."""
    records = [line.split() for line in open(path).read().splitlines()]
    r1, r2, imax, nef, diam1 = records[2][:5]
    first = 3 + int(nef)
    sections = [(float(records[first + 3 * k][0]), float(records[first + 3 * k + 1][0]))
                for k in range(int(imax))]
    return float(r1), float(r2), float(diam1), sections


def close(a, b):
    return abs(a - b) <= WITHIN


def run(example, args, per_neper, grid=None):
    with tempfile.TemporaryDirectory() as folder:
        shutil.copy(os.path.join(SOURCE, "examples", example, "tran.dat"), folder)
        subprocess.run([TRAN, *args, "--drawing", "part.dxf", "--save-problem", "saved.dat"],
                       cwd=folder, check=True, stdout=subprocess.DEVNULL)
        r1, r2, bore, sections = saved_part(os.path.join(folder, "saved.dat"))
        doc = ezdxf.readfile(os.path.join(folder, "part.dxf"))
    name = f"{example} {' '.join(args)}"
    check(doc.dxfversion == "AC1009", f"{name}: version {doc.dxfversion}, not R12")
    check(len(doc.audit().errors) == 0, f"{name}: the audit finds errors")
    check(LAYERS <= {layer.dxf.name for layer in doc.layers}, f"{name}: layers missing")

    radius = lambda z: bore / 2 * math.exp(-z / per_neper)
    positions, x = [], 0.0
    for length, _ in sections:
        x += length
        positions.append(x)
    radii = [radius(z) for _, z in sections]
    r_in, r_out = radius(r1), radius(r2)
    # The profile: the step in front of each section, its surface, the last step.
    expected, before, start = [], r_in, 0.0
    for end, r in zip(positions, radii):
        expected += [(start, before, start, r), (start, r, end, r)]
        before, start = r, end
    expected.append((start, before, start, r_out))

    msp = doc.modelspace()
    drawn = [(e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y)
             for e in msp.query('LINE[layer=="INNER_CONDUCTOR"]')]
    check(len(drawn) == len(expected), f"{name}: {len(drawn)} profile lines, not {len(expected)}")
    for segment in expected:
        check(any(all(close(a, b) for a, b in zip(segment, line)) for line in drawn),
              f"{name}: no profile line at {segment}")
    bores = [e for e in msp.query('LINE[layer=="BORE"]')]
    check(len(bores) == 1 and close(bores[0].dxf.start.y, bore / 2)
          and close(bores[0].dxf.end.y, bore / 2), f"{name}: the bore is not at {bore / 2}")

    diameters = sorted(2 * e.dxf.defpoint3.y for e in msp.query('DIMENSION[layer=="DIAMETERS"]'))
    wanted = sorted([bore, 2 * r_in, 2 * r_out] + [2 * r for r in radii])
    check(len(diameters) == len(wanted) and all(map(close, diameters, wanted)),
          f"{name}: diameters {diameters}, not {wanted}")
    for e in msp.query('DIMENSION[layer=="DIAMETERS"]'):
        check(e.dxf.text.startswith("%%c") and close(e.dxf.defpoint2.y, 0),
              f"{name}: a diameter's dimension {e.dxf.text} not from the axis")
    steps = sorted(e.dxf.defpoint3.x for e in msp.query('DIMENSION[layer=="POSITIONS_FROM_INPUT_FACE"]'))
    check(len(steps) == len(positions) and all(map(close, steps, positions)),
          f"{name}: positions {steps}, not {positions}")
    for e in msp.query('DIMENSION[layer=="POSITIONS_FROM_INPUT_FACE"]'):
        check(close(e.dxf.defpoint2.x, 0), f"{name}: a position not from the input face")
    title = " ".join(e.dxf.text for e in msp.query('TEXT[layer=="TITLE_BLOCK"]'))
    for words in ["units: mm", "made by: tran", "model)", "tolerance:", "machining grid:"]:
        check(words in title, f"{name}: the title block has no '{words}'")
    if grid:
        for figure in positions + [2 * r for r in radii] + [bore]:
            check(close(figure, round(figure / grid) * grid),
                  f"{name}: {figure} is not on the grid of {grid} mm")
        check(f"machining grid: {grid:g} mm" in title, f"{name}: the title names no grid")
    print(f"{name}: {len(drawn)} profile lines, {len(diameters)} diameters, "
          f"{len(steps)} positions")


run("optimise-50-to-25", ["--tolerance", "0.02,0.02"], 60)
run("optimise-50-to-25", ["--design", "--round", "0.01"], 60, grid=0.01)
run("field-50-to-150", ["--model", "field", "--round", "0.05"], ETA0 / (2 * math.pi), grid=0.05)
for failure in failures:
    print("FAILED:", failure)
sys.exit(1 if failures else 0)
