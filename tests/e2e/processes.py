"""What every end-to-end driver needs to start and stop the servers and
clients it runs: children that end with the driver, stopping by process id,
free loopback ports, and reading an strace log for traffic off loopback.
Python's standard library only."""

import os
import re
import signal
import socket
import subprocess
import time

WAIT = 15.0  # seconds, the longest a process may take to start or stop


def end_with_this_script():
    """Runs in a child before it starts: the kernel sends it SIGTERM should
    the driver die first (killed by a test timeout), so nothing is left."""
    try:
        import ctypes
        libc = ctypes.CDLL(None, use_errno=True)
        PR_SET_PDEATHSIG = 1
        libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    except (OSError, AttributeError):
        pass


def stop_process(process, name, wait=WAIT):
    """Ends a process the driver started, by its id: asks, then insists."""
    if process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=wait)
    except subprocess.TimeoutExpired:
        print(f"{name} did not stop; killing pid {process.pid}")
        process.kill()
        process.wait(timeout=wait)


def free_port():
    """A TCP port on 127.0.0.1 that nothing listens on just now."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_listening(port, process, wait=WAIT):
    """True once something accepts on 127.0.0.1:`port`, false when `process`
    ends or `wait` seconds pass first."""
    deadline = time.monotonic() + wait
    while time.monotonic() < deadline and process.poll() is None:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return True
        except OSError:
            time.sleep(0.05)
    return False


def strace_logs(folder):
    """The strace logs (NAME.strace) in `folder`, by name."""
    return [os.path.join(folder, name) for name in sorted(os.listdir(folder)) if name.endswith(".strace")]


def traced_calls(trace_file):
    """The calls in a log of `strace -f`, one string each. A call that strace
    split because another thread ran meanwhile ("PID  name(args <unfinished
    ...>", later "PID  <... name resumed>rest") is joined into one: a thread
    has one call unfinished at a time. A call whose end is not in the log
    stays as it was left."""
    calls = []
    unfinished = {}  # thread id -> index in calls of its call left unfinished
    with open(trace_file) as trace:
        for line in trace:
            line = line.strip()
            thread = line.split(" ", 1)[0]
            resumed = re.match(r"\S+\s+<\.\.\. \w+ resumed>(.*)$", line)
            if resumed and thread in unfinished:
                index = unfinished.pop(thread)
                calls[index] = calls[index][:-len("<unfinished ...>")].rstrip() + resumed.group(1)
                continue
            if line.endswith("<unfinished ...>"):
                unfinished[thread] = len(calls)
            calls.append(line)
    return calls


def call_error(call):
    """The error a traced call ended with ("ENETUNREACH"), or "" when it
    succeeded or its end is not in the log."""
    match = re.search(r"= -1 (E[A-Z]+)", call)
    return match.group(1) if match else ""


def off_loopback(trace_file):
    """The connects and sends in an strace log (strace -f -e
    trace=connect,sendto,sendmsg), split calls joined, whose address is
    neither on loopback nor a local socket."""
    leaving = []
    for call in traced_calls(trace_file):
        for match in re.finditer(r"sa_family=(AF_\w+)(.*?)\}", call):
            family, rest = match.groups()
            if family in ("AF_UNIX", "AF_NETLINK", "AF_UNSPEC"):
                continue
            if family == "AF_INET" and re.search(r'inet_addr\("127\.\d+\.\d+\.\d+"\)', rest):
                continue
            if family == "AF_INET6" and ('"::1"' in rest or '"::ffff:127.0.0.1"' in rest):
                continue
            leaving.append(call)
    return leaving
