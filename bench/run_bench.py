#!/usr/bin/env python3
"""Times geoplait-merge and the engine's per-line policy against the floors they are held to.

Every figure of one table comes from the same run on the same machine, with the inputs warm in
the page cache, so that the ratios compare like with like. Each timed command runs a few times,
in turn with what it is compared with, and the fastest run counts: on a shared machine the
slower runs measure the neighbours.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

MB = 1000 * 1000
MIB = 1024 * 1024
TINY_INPUTS = 2000

def generate(tool, data_dir):
    """Creates the inputs that are missing; a later run reuses them."""
    plan = [
        ("pair-1.gpx", 1, 100 * MB, []),
        ("pair-2.gpx", 2, 100 * MB, ["--lf"]),
        ("nobounds-1.gpx", 1, 100 * MB, ["--no-bounds"]),
        ("nobounds-2.gpx", 2, 100 * MB, ["--no-bounds", "--lf"]),
        ("mem-10M.gpx", 3, 10 * MB, ["--no-bounds"]),
        ("mem-1G.gpx", 4, 1000 * MB, ["--no-bounds"]),
        ("oneline-100M.gpx", 5, 100 * MB, ["--one-line"]),
        # The content of pair-1.gpx in other layouts, to compare with it.
        ("twin-oneline.gpx", 1, 100 * MB, ["--one-line-twin"]),
        ("twin-spread-head.gpx", 1, 100 * MB, ["--spread-head"]),
        ("mem-10M-oneline.gpx", 6, 10 * MB, ["--no-bounds", "--one-line"]),
        ("mem-1G-oneline.gpx", 7, 1000 * MB, ["--no-bounds", "--one-line"]),
    ]
    for i in range(200):
        plan.append((os.path.join("many", "part-%03d.gpx" % i), 1000 + i, MB // 2,
                     ["--lf"] if i % 2 else []))
    plan.append(("tiny.gpx", 8, 8 * 1000, []))
    os.makedirs(os.path.join(data_dir, "many"), exist_ok=True)
    announced = False
    for name, seed, size, flags in plan:
        path = os.path.join(data_dir, name)
        if os.path.exists(path):
            continue
        if not announced:
            print("Generating benchmark inputs in %s (once) ..." % data_dir, flush=True)
            announced = True
        # Written under another name first, so that an interrupted run leaves no half file.
        partial = path + ".partial"
        subprocess.run([tool, "--seed", str(seed), "--size", str(size), *flags, partial],
                       check=True)
        os.replace(partial, path)
    # Thousands of small inputs, as a folder of daily logs gives them: copies of one.
    tiny_dir = os.path.join(data_dir, "tiny")
    os.makedirs(tiny_dir, exist_ok=True)
    for i in range(TINY_INPUTS):
        path = os.path.join(tiny_dir, "day-%04d.gpx" % i)
        if not os.path.exists(path):
            shutil.copyfile(os.path.join(data_dir, "tiny.gpx"), path)


def warm(paths):
    for path in paths:
        with open(path, "rb") as f:
            while f.read(1 << 20):
                pass


def run_once(command, output):
    """Runs command once under /usr/bin/time -v: wall seconds, processor seconds (user and
    system) and peak RSS in KiB."""
    if os.path.exists(output):
        os.unlink(output)
    with tempfile.NamedTemporaryFile("r", suffix=".time") as report:
        start = time.perf_counter()
        result = subprocess.run(["/usr/bin/time", "-v", "-o", report.name, *command],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        wall = time.perf_counter() - start
        if result.returncode != 0:
            sys.exit("failed: %s\n%s" % (" ".join(command), result.stderr.decode()))
        text = report.read()
        rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", text).group(1))
        used = sum(float(re.search(r"%s time \(seconds\): ([0-9.]+)" % kind, text).group(1))
                   for kind in ("User", "System"))
    return wall, used, rss


def measure_side_by_side(commands, output, repeat):
    """Runs the commands in turn, repeat rounds, so that a slow spell of a shared machine
    falls on all of them alike rather than on one.

    Gives for each the best wall seconds, the processor seconds of that run, and the largest
    peak RSS in KiB. The processor time shows what a run costs even when it had to wait for a
    core.
    """
    results = [[None, None, 0] for _ in commands]
    for _ in range(repeat):
        for command, result in zip(commands, results):
            wall, used, rss = run_once(command, output)
            if result[0] is None or wall < result[0]:
                result[0], result[1] = wall, used
            result[2] = max(result[2], rss)
    if os.path.exists(output):
        os.unlink(output)
    return [tuple(result) for result in results]


def measure(command, output, repeat):
    return measure_side_by_side([command], output, repeat)[0]


def shell(script):
    return ["sh", "-c", script]


def quote(paths):
    return " ".join("'%s'" % p for p in paths)


class Table:
    def __init__(self):
        self.rows = []

    def add(self, workload, program, input_bytes, run):
        wall, cpu, rss = run
        self.rows.append((workload, program, wall, cpu, input_bytes / MB / wall, rss / 1024))

    def print(self):
        print("%-28s %-33s %8s %8s %8s %9s" % ("workload", "program", "wall s", "cpu s", "MB/s",
                                               "peak MiB"))
        for workload, program, wall, cpu, rate, rss in self.rows:
            print("%-28s %-33s %8.3f %8.2f %8.1f %9.2f" % (workload, program, wall, cpu, rate,
                                                           rss))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bin-dir", required=True, help="where the bench programs are")
    parser.add_argument("--merge", required=True, help="the geoplait-merge program")
    parser.add_argument("--data-dir", required=True)
    parser.add_argument("--repeat", type=int, default=int(os.environ.get("BENCH_REPEAT", "5")))
    args = parser.parse_args()

    generate(os.path.join(args.bin_dir, "geoplait-bench-generate"), args.data_dir)
    data = args.data_dir
    out = os.path.join(data, "out.gpx")
    merge = args.merge
    engine = os.path.join(args.bin_dir, "geoplait-bench-merge")
    copier = os.path.join(args.bin_dir, "geoplait-line-copier")

    pair = [os.path.join(data, "pair-1.gpx"), os.path.join(data, "pair-2.gpx")]
    nobounds = [os.path.join(data, "nobounds-1.gpx"), os.path.join(data, "nobounds-2.gpx")]
    many = [os.path.join(data, "many", "part-%03d.gpx" % i) for i in range(200)]
    small = [os.path.join(data, "mem-10M.gpx")]
    large = [os.path.join(data, "mem-1G.gpx")]
    one_line = [os.path.join(data, "oneline-100M.gpx")]

    def size(paths):
        return sum(os.path.getsize(p) for p in paths)

    table = Table()
    ratios = []
    merge_peaks = []  # every geoplait-merge run counts for its memory target

    def merge_run(paths, *options):
        return [merge, "-f", "-q", *options, "-o", out, *paths]

    def cat_once(paths):
        return shell("cat %s > '%s'" % (quote(paths), out))

    # A copy through the program's own memory: read(2) and write(2) of 128 KiB blocks. cat
    # copies a file into a file within the kernel (copy_file_range) where it can, which no
    # program that looks at its input can do; this shows how much of a gap that alone makes.
    def dd_once(paths):
        return shell("for f in %s; do dd if=\"$f\" bs=128K status=none; done > '%s'"
                     % (quote(paths), out))

    def cat_three(paths):
        return shell("cat %s > /dev/null && cat %s > /dev/null && cat %s > '%s'"
                     % (quote(paths), quote(paths), quote(paths), out))

    def compare(workload, paths, floor_name, floor, target, repeat=args.repeat):
        warm(paths)
        bytes_in = size(paths)
        merged, floored = measure_side_by_side([merge_run(paths), floor(paths)], out, repeat)
        merge_peaks.append(merged[2])
        table.add(workload, "geoplait-merge", bytes_in, merged)
        table.add(workload, floor_name, bytes_in, floored)
        ratios.append(("%s:\n  geoplait-merge / %s" % (workload, floor_name), merged, floored,
                       target))

    compare("2 x 100 MB, bounds line", pair, "cat (1 read, 1 write)", cat_once, 1.5)
    compare("2 x 100 MB, bounds line", pair, "dd (1 read, 1 write, 128 KiB)", dd_once, None)
    compare("2 x 100 MB, no bounds line", nobounds, "cat (3 reads, 1 write)", cat_three, 3.0)
    # The floor of a merge of lines: every byte read, every line end found, every byte written.
    def block_copy(paths):
        return [copier, "--blocks", out, *paths]
    compare("2 x 100 MB, bounds line", pair, "block copier (read, memchr, write)", block_copy,
            1.5)
    compare("2 x 100 MB, no bounds line", nobounds, "block copier (read, memchr, write)",
            block_copy, 2.5)
    compare("200 x 0.5 MB, bounds line", many, "cat (1 read, 1 write)", cat_once, None)

    # The merge's shapes, against the plain merge of the same inputs.
    warm(pair)
    shapes = (("--tracks=one",), ("--tracks=one-segment",), ("--order=time",))
    plain_run, *shape_runs = measure_side_by_side(
        [merge_run(pair)] + [merge_run(pair, *shape) for shape in shapes], out, args.repeat)
    merge_peaks.append(plain_run[2])
    table.add("2 x 100 MB, bounds line", "geoplait-merge", size(pair), plain_run)
    for shape, run in zip(shapes, shape_runs):
        merge_peaks.append(run[2])
        table.add("2 x 100 MB, bounds line", "geoplait-merge " + " ".join(shape), size(pair),
                  run)
        ratios.append(("2 x 100 MB, bounds line, %s:\n  geoplait-merge / the plain merge"
                       % " ".join(shape), run, plain_run, 1.10))

    tiny = os.path.join(data, "tiny")
    tiny_paths = [os.path.join(tiny, name) for name in os.listdir(tiny)]
    warm(tiny_paths)
    tiny_run = measure(merge_run([tiny]), out, 1)
    merge_peaks.append(tiny_run[2])
    table.add("%d x 8 kB, a folder" % TINY_INPUTS, "geoplait-merge", size(tiny_paths), tiny_run)

    warm(pair)
    bytes_in = size(pair)
    each_line, copied = measure_side_by_side(
        [[engine, "--each-line", out, *pair], [copier, out, *pair]], out, args.repeat)
    table.add("2 x 100 MB, one write/line", "engine, per-line policy", bytes_in, each_line)
    table.add("2 x 100 MB, one write/line", "line copier (write(2) per line)", bytes_in, copied)
    ratios.append(("2 x 100 MB, one write(2) per line:\n  per-line policy / line copier",
                   each_line, copied, 1.15))

    # The same content in other layouts, against its Garmin-layout twin.
    garmin_twin = [pair[0]]
    twins = (("twin-oneline.gpx", "the same on one line", 1.2),
             ("twin-spread-head.gpx", "the same, gpx tag over lines", 2.0))
    twin_paths = [[os.path.join(data, name)] for name, _, _ in twins]
    for paths in [garmin_twin, *twin_paths]:
        warm(paths)
    twin_run, *twin_runs = measure_side_by_side(
        [merge_run(paths) for paths in [garmin_twin, *twin_paths]], out, args.repeat)
    merge_peaks.append(twin_run[2])
    table.add("1 x 100 MB, Garmin layout", "geoplait-merge", size(garmin_twin), twin_run)
    for (name, label, target), paths, run in zip(twins, twin_paths, twin_runs):
        merge_peaks.append(run[2])
        table.add("1 x 100 MB, " + label, "geoplait-merge", size(paths), run)
        ratios.append(("1 x 100 MB, %s:\n  geoplait-merge / its Garmin-layout twin" % label,
                       run, twin_run, target))

    warm(small)
    small_run = measure(merge_run(small), out, 1)
    table.add("1 x 10 MB, no bounds line", "geoplait-merge", size(small), small_run)
    warm(large)
    large_run = measure(merge_run(large), out, 1)
    table.add("1 x 1 GB, no bounds line", "geoplait-merge", size(large), large_run)
    # A whole file on one line is re-laid out as it is read, by every pass.
    warm(one_line)
    relaid_run = measure(merge_run(one_line), out, args.repeat)
    table.add("1 x 100 MB on one line", "geoplait-merge (re-laid out)", size(one_line), relaid_run)
    small_one_line = [os.path.join(data, "mem-10M-oneline.gpx")]
    large_one_line = [os.path.join(data, "mem-1G-oneline.gpx")]
    warm(small_one_line)
    small_one_line_run = measure(merge_run(small_one_line), out, 1)
    table.add("1 x 10 MB on one line", "geoplait-merge", size(small_one_line), small_one_line_run)
    warm(large_one_line)
    large_one_line_run = measure(merge_run(large_one_line), out, 1)
    table.add("1 x 1 GB on one line", "geoplait-merge", size(large_one_line), large_one_line_run)
    s_rss = small_run[2]
    l_rss = large_run[2]

    print()
    table.print()
    print()
    # The targets are on wall time; the processor-time ratio is shown beside it because on a
    # busy machine it is the steadier of the two.
    print("%-58s %6s %6s %7s" % ("ratio", "wall", "cpu", "target"))
    for name, merged, floored, target in ratios:
        wall = merged[0] / floored[0]
        cpu = merged[1] / floored[1] if floored[1] > 0 else float("inf")
        verdict = "" if target is None else ("met" if wall <= target else "MISSED")
        label, detail = name.split("\n")
        print(label)
        print("%-58s %6.2f %6.2f %7s  %s" % (detail, wall, cpu,
                                             "-" if target is None else "%.2f" % target, verdict))
    for label, small_rss, large_rss in (
            ("peak RSS growth 10 MB -> 1 GB (MiB)", s_rss, l_rss),
            ("peak RSS growth 10 MB -> 1 GB on one line (MiB)", small_one_line_run[2],
             large_one_line_run[2])):
        growth = (large_rss - small_rss) / 1024
        print("%-58s %13.2f %7.2f  %s" % (label, growth, 1.0,
                                          "met" if growth <= 1.0 else "MISSED"))
    peak = max(merge_peaks + [s_rss, l_rss, relaid_run[2], small_one_line_run[2],
                              large_one_line_run[2]]) / 1024
    print("%-58s %13.2f %7.2f  %s" % ("peak RSS of geoplait-merge (MiB)", peak, 4.0,
                                      "met" if peak < 4.0 else "MISSED"))
    if shutil.which("nproc"):
        print("\n(%s cores, best of %d runs, MB = 10^6 bytes of input)"
              % (subprocess.run(["nproc"], capture_output=True, text=True).stdout.strip(),
                 args.repeat))


if __name__ == "__main__":
    main()
