#!/usr/bin/env python3
"""Runs commands side by side and prints ratios: the benchmark scripts' one way of
timing, so that a shared machine's load falls on every command alike.

    side_by_side.py [--rounds N] [--clock cpu|wall] [--against WHO]... LIST

LIST holds one command a line, its fields separated by tabs:

    GROUP <TAB> WHO <TAB> OUTPUT <TAB> PROGRAM <TAB> ARGUMENT ...

GROUP is what is compared (a mode, say), WHO whose command it is ("pixador",
"pnmtopng"), OUTPUT the file the command's standard output goes to ("-" for
/dev/null). Fields NAME=VALUE before PROGRAM are set in its environment, as env(1)
would, without a process of env's own. Each round runs every line once, in the order of the list, so that the
commands of a group take turns. A command's time is its CPU (user and system, of
the process and its children, from wait4: its start-up counted) or its elapsed
time.

For each group, each WHO that --against names (by default the last WHO of the
list; the option may be given several times) and each other WHO, prints the ratio
of the two totals of the group in each round: the median, the smallest and the
largest, and both totals per command (median over the rounds, in milliseconds):

    GROUP  WHO  MEDIAN  MIN  MAX  WHO_MS  AGAINST_MS  COMMANDS  AGAINST

as tab-separated fields. A command that fails ends the run with its status.
"""
import os
import statistics
import sys
import time


def run(argv, output):
    """The command's time: (CPU seconds, elapsed seconds)."""
    environment = os.environ
    while argv and "=" in argv[0] and not argv[0].startswith(("/", ".")):
        name, value = argv[0].split("=", 1)
        environment = dict(environment, **{name: value})
        argv = argv[1:]
    target = os.open(output if output != "-" else os.devnull, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    quiet = os.open(os.devnull, os.O_WRONLY)
    # posix_spawn: the child never copies this interpreter's memory, so that nothing
    # of it is counted in the command's time.
    actions = [(os.POSIX_SPAWN_DUP2, target, 1), (os.POSIX_SPAWN_DUP2, quiet, 2)]
    start = time.monotonic()
    pid = os.posix_spawnp(argv[0], argv, environment, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.monotonic() - start
    os.close(target)
    os.close(quiet)
    if status != 0:
        sys.exit("side_by_side.py: %s failed (status %d)" % (" ".join(argv), os.waitstatus_to_exitcode(status)))
    return usage.ru_utime + usage.ru_stime, elapsed


def main():
    args = sys.argv[1:]
    rounds, clock, against = 5, "cpu", []
    while len(args) > 1:
        if args[0] == "--rounds":
            rounds = int(args[1])
        elif args[0] == "--clock":
            clock = args[1]
        elif args[0] == "--against":
            against.append(args[1])
        else:
            break
        args = args[2:]
    if len(args) != 1 or clock not in ("cpu", "wall"):
        sys.exit(__doc__)
    commands = []
    with open(args[0]) as listing:
        for line in listing:
            fields = line.rstrip("\n").split("\t")
            if len(fields) >= 4:
                commands.append((fields[0], fields[1], fields[2], fields[3:]))
    if not commands:
        sys.exit("side_by_side.py: no commands in " + args[0])
    groups, whos = [], []
    for group, who, _, _ in commands:
        if group not in groups:
            groups.append(group)
        if who not in whos:
            whos.append(who)
    against = against or [whos[-1]]
    totals = {}  # (group, who) -> one total per round
    counts = {}
    for group, who, _, _ in commands:
        counts[group, who] = counts.get((group, who), 0) + 1
    for _ in range(rounds):
        this_round = {}
        for group, who, output, argv in commands:
            cpu, elapsed = run(argv, output)
            this_round[group, who] = this_round.get((group, who), 0.0) + (cpu if clock == "cpu" else elapsed)
        for key, value in this_round.items():
            totals.setdefault(key, []).append(value)
    for group in groups:
        for base in against:
            if (group, base) not in totals:
                continue
            for who in whos:
                if who == base or (group, who) not in totals:
                    continue
                ratios = [a / b if b > 0 else float("inf") for a, b in zip(totals[group, who], totals[group, base])]
                print("%s\t%s\t%.3f\t%.3f\t%.3f\t%.2f\t%.2f\t%d\t%s" % (
                    group, who, statistics.median(ratios), min(ratios), max(ratios),
                    1000 * statistics.median(totals[group, who]), 1000 * statistics.median(totals[group, base]),
                    counts[group, who], base))

if __name__ == "__main__":
    main()
