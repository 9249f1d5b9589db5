#!/usr/bin/env python3
"""Times commands in turn, one run of each per round, so that whatever else
the machine does falls on all of them alike; prints each command's median
wall and CPU (user + system) time and its ratio to the last command.

  bench/interleave.py ROUNDS NAME=COMMAND... [--json FILE]
"""
import json
import os
import statistics
import sys
import time


def main():
    args = sys.argv[1:]
    out = None
    if "--json" in args:
        at = args.index("--json")
        out = args[at + 1]
        del args[at:at + 2]
    rounds = int(args[0])
    named = [a.split("=", 1) for a in args[1:]]
    wall = {name: [] for name, _ in named}
    cpu = {name: [] for name, _ in named}
    devnull = os.open(os.devnull, os.O_WRONLY)
    for _ in range(rounds):
        for name, command in named:
            argv = command.split()
            start = time.perf_counter()
            pid = os.fork()
            if pid == 0:
                os.dup2(devnull, 1)
                os.execv(argv[0], argv)
            _, status, usage = os.wait4(pid, 0)
            wall[name].append(time.perf_counter() - start)
            cpu[name].append(usage.ru_utime + usage.ru_stime)
            if status != 0:
                sys.exit(f"interleave: {command} ended with status {status}")
    last = named[-1][0]
    result = {}
    for name, _ in named:
        w, c = statistics.median(wall[name]), statistics.median(cpu[name])
        result[name] = {"wall": w, "cpu": c}
        print(f"{name:<26} wall {w * 1e3:6.2f} ms, CPU {c * 1e3:6.2f} ms (medians of {rounds})   "
              f"/ {last}: wall {w / statistics.median(wall[last]):.3f}, CPU {c / statistics.median(cpu[last]):.3f}")
    if out:
        with open(out, "w") as f:
            json.dump(result, f)


main()
