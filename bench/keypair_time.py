# The timer of bench/keypair: runs kova in the secure mode and in the
# public-key mode on one page, in turn, and prints the medians of each
# step's processor time (from the child's resource usage, finer than the
# clock ticks /usr/bin/time shows) and wall time.
#
#   python3 keypair_time.py KOVA DIR KIND RUNS
#
# DIR holds KIND.bmp, page.key (the key file) and pair.key and pair.pub.
import filecmp
import os
import statistics
import subprocess
import sys
import time

kova, work, kind, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
page = f"{work}/{kind}.bmp"
modes = {"secure": (f"@{work}/page.key", f"@{work}/page.key"),
         "keypair": (f"@{work}/pair.key", f"@{work}/pair.pub")}
steps = []
for mode, (signer, verifier) in modes.items():
    marked, restored = f"{work}/{mode}-marked.bmp", f"{work}/{mode}-restored.bmp"
    steps.append(("sign", mode, [kova, "s", page, signer, marked]))
    steps.append(("verify", mode, [kova, "v", verifier, marked, restored]))

cpu = {(s, m): [] for s, m, _ in steps}
wall = {(s, m): [] for s, m, _ in steps}
for _ in range(runs):
    for step, mode, cmd in steps:
        t0 = time.perf_counter()
        p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        _, status, use = os.wait4(p.pid, 0)
        wall[step, mode].append(time.perf_counter() - t0)
        cpu[step, mode].append(use.ru_utime + use.ru_stime)
        if status != 0:
            sys.exit(f"{kind} 600, {mode} {step} failed: {p.stderr.read().decode().strip()}")
for mode in modes:
    if not filecmp.cmp(page, f"{work}/{mode}-restored.bmp", shallow=False):
        sys.exit(f"{kind} 600, {mode}: RESTORED PAGE DIFFERS")

med = lambda v: 1000 * statistics.median(v)
print(f"{kind} 600 dpi, {runs} rounds: medians in ms, restored pages equal the original")
print(f"  {'step':<7}{'secure cpu':>11}{'keypair cpu':>12}{'ratio':>7}{'secure wall':>13}{'keypair wall':>13}{'ratio':>7}")
for step in ("sign", "verify"):
    a, b = med(cpu[step, "secure"]), med(cpu[step, "keypair"])
    c, d = med(wall[step, "secure"]), med(wall[step, "keypair"])
    print(f"  {step:<7}{a:>11.1f}{b:>12.1f}{b / a:>6.2f}x{c:>13.1f}{d:>13.1f}{d / c:>6.2f}x")
