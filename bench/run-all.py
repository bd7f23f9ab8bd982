#!/usr/bin/env python3
"""Runs the benchmarks and prints one table of their figures.

    bench/run-all.py [--build build/test] [--work DIR] [--large] [--sizes 10000,100000] [--only NAME,...]
                     [--skip NAME,...] [--list]

The album benchmarks run at 10,000 and 100,000 photos (--large adds 1,000,000); the others once. Each
figure comes with its floor or peer measured in the same run by the benchmark itself (the line
format is in bench/support/benchfigure.h), the ratio, and the growth of ours and of the reference from
one size to the next. The peak memory of each benchmark process comes from getrusage. The start-up
benchmark needs an X display: without one it runs under xvfb-run.

Benchmarks that print their figures in another form (the engine against SQLite)
are read as they print: a line with "SQLite" and "ratio" gives a peer figure, any other line the
first number with a unit it holds.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time
from collections import OrderedDict

# name, path under the build folder, arguments ({n}: the size, {work}: the work folder), sized
ALBUM = [
    ("browse", "bench/browse/bench_browse", ["{n}", "{work}"]),
    ("photofilter", "bench/photofilter/bench_photofilter", ["{n}", "{work}"]),
    ("stats", "bench/stats/bench_stats", ["{n}", "{work}"]),
    ("exports", "bench/maintenance/bench_exports", ["{n}", "{work}"]),
    ("grid", "bench/dataset/bench_dataset_grid", ["{n}"]),
    ("dbase", "bench/dbase/bench_dbase", ["{n}", "{work}"]),
    ("report", "bench/report/bench_report", ["{n}", "{work}"]),
    ("photoreports", "bench/photoreports/bench_photoreports", ["{n}", "{work}"]),
    ("folderrun", "bench/recording/folderrun_bench", ["{n}"]),
]
ONCE = [
    ("startup", "bench/startup/bench_startup", ["5", "{work}"]),
    ("imaging", "bench/imaging/imaging_bench", []),
    ("metadata", "bench/metadata/metadata_bench", []),
    ("artimg", "bench/artimg/artimg_bench", []),
    ("effects", "bench/slideshow/slidora_effects_bench", []),
    ("slideload", "bench/slideshow/slidora_load_bench", []),
    ("maintenance", "bench/maintenance/bench_maintenance", []),
    ("recording", "bench/recording/recording_bench", ["100", "10000"]),
]

FIGURE = re.compile(r"^figure \| (?P<name>[^|]+?) \| (?P<ours>-?[\d.]+) (?P<unit>\S+) \| (?P<ref>[^|]*?) \| "
                    r"(?P<ratio>[^|]*?) \|(?: (?P<note>.*))?$")
REF = re.compile(r"^(?P<kind>floor|peer|aim) (?P<value>-?[\d.]+) \S+$")
SQLITE = re.compile(r"^(?P<name>\S.*?)\s+(?P<ours>[\d.]+) (?P<unit>\S+)\s+SQLite\s+(?P<ref>[\d.]+) \S+"
                    r"(?:\s+ratio\s+(?P<ratio>[\d.]+))?")
NUMBER = re.compile(r"(?P<value>\d+(?:\.\d+)?) ?(?P<unit>s|ms|MB/s|MB|pages/s|records/s|photos/s|files/s)\b")


class Figure:
    def __init__(self, name, ours, unit, kind="", ref=None, note=""):
        self.name, self.ours, self.unit, self.kind, self.ref, self.note = name, ours, unit, kind, ref, note

    def ratio(self):
        return self.ours / self.ref if self.ref and self.ref > 0 and self.ours >= 0 else None


def parse(text):
    """The figures of one benchmark's output: its figure lines, else its own lines read tolerantly."""
    figures = []
    lines = text.splitlines()
    if any(FIGURE.match(l) for l in lines):
        for l in lines:
            m = FIGURE.match(l)
            if not m:
                continue
            ref = REF.match(m["ref"].strip())
            figures.append(Figure(m["name"].strip(), float(m["ours"]), m["unit"], ref["kind"] if ref else "",
                                  float(ref["value"]) if ref else None, (m["note"] or "").strip()))
        return figures
    seen = set()
    for l in lines:
        m = SQLITE.match(l.strip())
        if m:
            figures.append(Figure(m["name"].strip(), float(m["ours"]), m["unit"], "peer", float(m["ref"]), "SQLite"))
            continue
        m = NUMBER.search(l)
        if not m or l.startswith(("figure", "usage")):
            continue
        name = re.sub(r"\s+", " ", l[:m.start()]).strip(" :;,(") or l.strip()[:40]
        name = name[:60]
        while name in seen:
            name += "'"
        seen.add(name)
        figures.append(Figure(name, float(m["value"]), m["unit"]))
    return figures


def run(path, args, env=None):
    """Output and peak resident size (MB) of one benchmark process."""
    start = time.monotonic()
    p = subprocess.Popen(args and [path] + args or [path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
                         text=True, errors="replace")
    out = p.stdout.read()
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    return out, usage.ru_maxrss / 1024.0, p.returncode, time.monotonic() - start


def fmt(v, unit=""):
    if v is None:
        return "-"
    if abs(v) >= 100:
        s = f"{v:.0f}"
    elif abs(v) >= 1:
        s = f"{v:.2f}"
    else:
        s = f"{v:.4f}"
    return s + (" " + unit if unit else "")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default="build/test", help="the build folder (default build/test)")
    ap.add_argument("--work", default=os.environ.get("TMPDIR", "/var/tmp"), help="where the albums are made")
    ap.add_argument("--large", action="store_true", help="also 1,000,000 photos")
    ap.add_argument("--sizes", help="album sizes, comma-separated (default 10000,100000)")
    ap.add_argument("--only", help="only these benchmarks (names as --list prints)")
    ap.add_argument("--skip", help="leave these benchmarks out")
    ap.add_argument("--list", action="store_true", help="list the benchmarks and exit")
    ap.add_argument("--verbose", action="store_true", help="print each benchmark's own output too")
    a = ap.parse_args()

    if a.list:
        for name, path, _ in ALBUM:
            print(f"{name:14} {path} (per album size)")
        for name, path, _ in ONCE:
            print(f"{name:14} {path}")
        return 0
    sizes = [int(s) for s in a.sizes.split(",")] if a.sizes else [10000, 100000]
    if a.large and 1000000 not in sizes:
        sizes.append(1000000)
    only = set(a.only.split(",")) if a.only else None
    skip = set(a.skip.split(",")) if a.skip else set()
    wanted = lambda name: (only is None or name in only) and name not in skip
    os.makedirs(a.work, exist_ok=True)

    # results[(bench, figure name)][size] = Figure; peaks[bench][size] = MB
    results = OrderedDict()
    peaks = OrderedDict()

    def record(bench, size, out, peak, code, seconds):
        figs = parse(out)
        if a.verbose or code != 0:
            print(f"---- {bench} {size or ''} (exit {code}, {seconds:.0f} s)\n{out}", file=sys.stderr)
        for f in figs:
            results.setdefault((bench, f.name), {})[size] = f
        peaks.setdefault(bench, {})[size] = peak

    def launch(bench, rel, args, size):
        path = os.path.join(a.build, rel)
        if not os.path.exists(path):
            print(f"{bench}: {path} not built, left out", file=sys.stderr)
            return
        argv = [x.format(n=size, work=a.work) for x in args]
        env = dict(os.environ)
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
        if bench == "startup":
            env.pop("QT_QPA_PLATFORM", None)
            if not os.environ.get("DISPLAY"):
                if not shutil.which("xvfb-run"):
                    print("startup: no display and no xvfb-run, left out", file=sys.stderr)
                    return
                argv = ["-a", path] + argv
                path = shutil.which("xvfb-run")
        print(f"running {bench} {size or ''} ...", file=sys.stderr, flush=True)
        out, peak, code, seconds = run(path, argv, env)
        record(bench, size, out, peak, code, seconds)

    for size in sizes:
        for bench, rel, args in ALBUM:
            if wanted(bench):
                launch(bench, rel, args, size)
    for bench, rel, args in ONCE:
        if wanted(bench):
            launch(bench, rel, args, 0)

    # The table: per size ours, reference and ratio; then the growth of ours (and of the reference)
    # from one size to the next.
    cols = sizes
    header = ["benchmark", "figure"]
    for s in cols:
        header += [f"{s:,} ours", "ref", "ratio"]
    for i in range(1, len(cols)):
        header += [f"x{cols[i] // cols[i - 1]} growth"]
    header += ["reference: note"]
    rows = []

    def row_of(bench, name, by_size, sized):
        keys = cols if sized else [0]
        r = [bench, name]
        kind = note = ""
        for s in (cols if sized else [0]):
            f = by_size.get(s)
            if f is None:
                r += ["", "", ""]
                continue
            kind, note = f.kind or kind, f.note or note
            r += [fmt(f.ours, f.unit), fmt(f.ref, f.unit) if f.ref is not None else "-", fmt(f.ratio())]
        if sized:
            for i in range(1, len(cols)):
                a0, a1 = by_size.get(cols[i - 1]), by_size.get(cols[i])
                g = ""
                if a0 and a1 and a0.ours > 0 and a1.ours >= 0:
                    g = f"{a1.ours / a0.ours:.1f}"
                    if a0.ref and a1.ref:
                        g += f" ({a1.ref / a0.ref:.1f})"
                r.append(g)
        r.append((kind + (": " + note if note else "")) if kind or note else "")
        return r

    sized_benches = {b for b, _, _ in ALBUM}
    for (bench, name), by_size in results.items():
        sized = bench in sized_benches
        r = row_of(bench, name, by_size, sized)
        if not sized:  # a benchmark run once: its figures stand in the first size's columns
            r = r[:2] + r[2:5] + [""] * (3 * (len(cols) - 1) + (len(cols) - 1)) + r[5:]
        rows.append(r)
    for bench, by_size in peaks.items():
        sized = bench in sized_benches
        r = [bench, "peak memory (getrusage)"]
        for s in cols:
            v = by_size.get(s if sized else (0 if s == cols[0] else None))
            r += [fmt(v, "MB") if v is not None else "", "", ""]
        for i in range(1, len(cols)):
            v0, v1 = by_size.get(cols[i - 1]), by_size.get(cols[i])
            r.append(f"{v1 / v0:.1f}" if sized and v0 and v1 else "")
        r.append("")
        rows.append(r)

    widths = [max(len(str(x)) for x in col) for col in zip(header, *rows)]
    line = lambda r: "  ".join(str(x).ljust(w) for x, w in zip(r, widths)).rstrip()
    print(line(header))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line(r))
    print("\nratio = ours / reference (floor: the least any program spends on the same work, measured in the same "
          "run; peer: another program in the same run; aim: a fixed target).\ngrowth = ours at a size / ours at the "
          "size before; in brackets the reference's growth.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
