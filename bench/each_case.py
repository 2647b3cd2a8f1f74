#!/usr/bin/env python3
"""Runs the listing benchmark (mainwin_bench) of one or more builds side by side, each kind in a
process of its own (its cases run after the benchmark's own warm-up), repeating the round
--reps times and alternating the builds, and prints the medians of list_ms, bare_ms, their
ratio and the peak memory per kind and N, the builds beside each other.

    taskset -c 6,7 bench/each_case.py --reps 3 before=/path/a/mainwin_bench after=build/mainwin_bench

A kind is matched between builds by its label; --same A=B says that label A of an earlier
build is label B of a later one (a kind renamed).

Rounds can also run side by side, each its own invocation on two cores of its own writing its
samples (--json), and be put together afterwards:

    taskset -c 2,3 bench/each_case.py --reps 1 --json r1.json before=... after=... &
    taskset -c 4,5 bench/each_case.py --reps 1 --json r2.json before=... after=... &
    bench/each_case.py --merge r1.json r2.json

With --million the builds run their cases at 1,000,000 as well (a build that has no such size
runs its others); narrow them with --filter, as a million objects of a kind take minutes to
store and gigabytes of memory:

    taskset -c 6,7 bench/each_case.py --million --filter '^(list|reply)/(user_groups|volumes)/1000000/' after=build/mainwin_bench

Where the builds report it, a second table gives per case the memory at its start (base), its
peak, the reply's own size, and the peak's growth over the base as a share of the reply; for a
list, the peak while it was shown, where the build reports it (show_peak_MB), the bare reads
between the shows left out."""
import argparse, json, os, re, statistics, subprocess, sys, tempfile

ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
ap.add_argument('--reps', type=int, default=3)
ap.add_argument('--filter', default='^(list|reply)/', help='cases to run (a regex over their names)')
ap.add_argument('--same', action='append', default=[], help='OLD=NEW: an earlier build calls kind NEW so')
ap.add_argument('--json', help='write every sample here as well')
ap.add_argument('--million', action='store_true', help='run the cases at 1,000,000 too')
ap.add_argument('--merge', nargs='+', help='print the table of the samples these --json files hold (nothing run)')
ap.add_argument('builds', nargs='*', help='NAME=PATH of a mainwin_bench')
a = ap.parse_args()
builds = [b.split('=', 1) for b in a.builds]
rename = dict(s.split('=', 1) for s in a.same)

extra = ['--million'] if a.million else []

def cases(path):
    out = subprocess.run([path, '--benchmark_list_tests'] + extra, capture_output=True, text=True).stdout.split()
    return [c for c in out if re.search(a.filter, c)]

def kind_of(case):            # list/privsets/1000/manual_time -> privsets
    return case.split('/')[1]

samples = {}                  # (build, group, kind, n) -> {counter: [values]}
rounds = a.reps
if a.merge:
    builds, rounds = [], 0
    for file in a.merge:
        for key, values in json.load(open(file)).items():
            name, group, kind, n = key.split('|')
            if name not in [b[0] for b in builds]:
                builds.append((name, None))
            d = samples.setdefault((name, group, kind, int(n)), {})
            for c, v in values.items():
                d.setdefault(c, []).extend(v)
        rounds += 1
for rep in range(0 if a.merge else a.reps):
    for name, path in builds:
        listed = cases(path)
        for kind in sorted({kind_of(c) for c in listed}):
            with tempfile.NamedTemporaryFile(suffix='.json', delete=False) as f:
                out = f.name
            # exactly the listed cases of the kind (the filter may have left out some sizes)
            filt = '^(%s)$' % '|'.join(re.escape(c) for c in listed if kind_of(c) == kind)
            subprocess.run([path, '--benchmark_filter=' + filt, '--benchmark_out=' + out,
                            '--benchmark_out_format=json'] + extra, capture_output=True, text=True,
                           cwd=os.path.dirname(os.path.abspath(path)))
            try:
                data = json.load(open(out))
            except Exception:
                print(f'{name} {kind}: no result', file=sys.stderr); continue
            finally:
                os.unlink(out)
            for b in data.get('benchmarks', []):
                if b.get('run_type') != 'iteration' or b.get('error_occurred'):
                    continue
                parts = b['name'].split('/')
                key = (name, parts[0], rename.get(parts[1], parts[1]), int(parts[2]))
                d = samples.setdefault(key, {})
                for c in ('list_ms', 'bare_ms', 'reply_ms', 'bare_read_ms', 'peak_MB', 'show_peak_MB', 'base_MB', 'reply_MB'):
                    if c in b:
                        d.setdefault(c, []).append(b[c])
            print(f'round {rep + 1}: {name} {kind} done', file=sys.stderr)

if a.json and not a.merge:
    json.dump({'|'.join(map(str, k)): v for k, v in samples.items()}, open(a.json, 'w'), indent=1)

def med(d, c):
    v = d.get(c)
    return statistics.median(v) if v else None

names = [n for n, _ in builds]
for group, t, b in (('list', 'list_ms', 'bare_ms'), ('reply', 'reply_ms', 'bare_read_ms')):
    rows = sorted({(k[2], k[3]) for k in samples if k[1] == group})
    if not rows:
        continue
    head = f"| {group} | N |" + ''.join(f" {n} {t[:-3]} ms | {n} bare ms | {n} ratio | {n} peak MB |" for n in names)
    print(head)
    print('|' + '---|' * (2 + 4 * len(names)))
    for kind, n in rows:
        line = f"| {kind} | {n:,} |"
        for name in names:
            d = samples.get((name, group, kind, n), {})
            x, y, p = med(d, t), med(d, b), med(d, 'peak_MB')
            if x is None:
                line += ' – | – | – | – |'
                continue
            # the ratio of each sample, then its median (list and bare timed side by side)
            ratios = [u / v for u, v in zip(d[t], d[b]) if v]
            line += f" {x:.1f} | {y:.1f} | {statistics.median(ratios):.2f} | {p:.0f} |" if p is not None else \
                    f" {x:.1f} | {y:.1f} | {statistics.median(ratios):.2f} | – |"
        print(line)
    print()
mem = sorted({k[1:] for k in samples if 'reply_MB' in samples[k]})
if mem:
    print("| case | N |" + ''.join(f" {n} base MB | {n} peak MB | {n} reply MB | {n} (peak - base) / reply |" for n in names))
    print('|' + '---|' * (2 + 4 * len(names)))
    for group, kind, n in mem:
        line = f"| {group}/{kind} | {n:,} |"
        for name in names:
            d = samples.get((name, group, kind, n), {})
            # a list's own peak where the build reports it: the bare reads between its shows left out
            peak = med(d, 'show_peak_MB') if 'show_peak_MB' in d else med(d, 'peak_MB')
            base, reply = med(d, 'base_MB'), med(d, 'reply_MB')
            if None in (base, peak, reply) or not reply:
                line += ' – | – | – | – |'
                continue
            line += f" {base:.0f} | {peak:.0f} | {reply:.0f} | {(peak - base) / reply:.2f} |"
        print(line)
    print()
print(f"(medians of {rounds} rounds; each kind in a process of its own, the builds alternating; "
      "list and bare timed side by side in each iteration)")
