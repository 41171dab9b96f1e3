#!/usr/bin/python3
"""How soon the game ends, whichever way, with its sound's thread stuck holding
a lock that the end of a process could wait for: the cases of
tests/sound/game_end_test.py, each run RUNS times in turn, from the cause (the
Exit Game key, SIGTERM, the X server's death) to the process's end. Goal:
within a second, every time.
Usage: game_end_bench.py GAME [RUNS] (default 11; under scripts/with-test-env).
Prints, a case a line: game_end_CASE_ms MEDIAN MAX RUNS-ENDED-WELL RUNS, the times
in ms over the runs that ended with the case's status."""

import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "sound"))

import game_end_test  # noqa: E402

CASES = ("stderr-exit", "stderr-term", "stderr-display", "config-display")


def main():
    game = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 11
    times = {case: [] for case in CASES}
    for _ in range(runs):
        for case in CASES:
            try:
                status, took = game_end_test.end_case(case, game)
            except game_end_test.Failed as failure:
                print("%s: %s" % (case, failure), file=sys.stderr)
                continue
            if status == game_end_test.EXPECTED[case.split("-")[1]]:
                times[case].append(took * 1000)
            else:
                print("%s: status %s after %.0f ms" % (case, status, took * 1000), file=sys.stderr)
    for case in CASES:
        ms = times[case]
        median = "%.0f" % statistics.median(ms) if ms else "-"
        longest = "%.0f" % max(ms) if ms else "-"
        print("game_end_%s_ms %s %s %d %d" % (case.replace("-", "_"), median, longest, len(ms), runs))


if __name__ == "__main__":
    main()
