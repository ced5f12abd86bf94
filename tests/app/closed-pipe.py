#!/usr/bin/env python3
"""Runs the program with one standard stream on a pipe whose reader is already gone and checks
that it ends with its usual status: the failed write must not kill it with SIGPIPE.

Usage: closed-pipe.py STATUS stdout|stderr PROGRAM [ARGUMENT ...]
"""
import os
import signal
import subprocess
import sys


def main():
    expected, stream, command = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    reader, writer = os.pipe()
    os.close(reader)
    streams = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
    streams[stream] = writer
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    # The test runner may itself ignore SIGPIPE, which the child would inherit.
    status = subprocess.run(command, stdin=subprocess.DEVNULL, env=env, timeout=30,
                            restore_signals=True,
                            preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_DFL),
                            **streams).returncode
    os.close(writer)
    if status == -signal.SIGPIPE:
        sys.exit(f"killed by SIGPIPE writing to a closed {stream}")
    if status != expected:
        sys.exit(f"ended with status {status}, not {expected}")
    print("passed")


main()
