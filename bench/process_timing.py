"""Whole-process measurements shared by the bench's comparison scripts."""
import subprocess
import time


def wall(command):
    """Seconds the command takes from start to exit, its output discarded."""
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - start


def peak_kb(command):
    """The command's peak resident memory in KiB, as GNU time reports it."""
    result = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, check=False)
    return int(result.stderr.strip().splitlines()[-1])
