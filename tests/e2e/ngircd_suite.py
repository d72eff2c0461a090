"""How an IRC client's end-to-end driver runs its cases over a local ngircd,
and proves afterwards, from strace's logs of the client, that nothing it
did left loopback."""

import ngircd
from processes import off_loopback, strace_logs
from suite import Failure, Suite


def run_over_ngircd(args, run, traced_runs, who):
    """Runs `run(args, server, suite)` over a fresh ngircd in `args.work`.
    With `args.trace_network`, the strace logs found there must be
    `traced_runs`, with connects, and none off loopback; `who` names the
    client's runs in the line that says so. Returns the exit status."""
    suite = Suite()
    try:
        server = ngircd.NgircdServer(args.work)
    except RuntimeError as error:
        print(f"FAIL setting up: {error}")
        return 1
    try:
        run(args, server, suite)
    except Failure as failure:
        print(f"FAIL setting up: {failure}")
        suite.failures.append("setup")
    finally:
        server.stop()
    if args.trace_network:
        traces = strace_logs(args.work)
        leaving = [line for trace in traces for line in off_loopback(trace)]
        connects = [line for trace in traces for line in open(trace) if "connect(" in line]
        if len(traces) != traced_runs or leaving or not connects:
            print("FAIL nothing goes off loopback: " + ("\n  ".join(leaving) or f"traces: {traces}"))
            suite.failures.append("loopback")
        else:
            print(f"PASS every connect and send of {who} went to 127.0.0.1 or a local socket")
    return suite.exit_status()
