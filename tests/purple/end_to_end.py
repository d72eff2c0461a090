#!/usr/bin/env python3
"""The bridge end to end: headless libpurple clients, each its own process,
some with the bridge and some without, chatting over servers that this
script starts on 127.0.0.1 on free ports: Prosody for XMPP, ngircd for IRC.
Everything it writes stays in the --work folder; it stops only the
processes it started, by their ids.

--cases picks the runs: "xmpp" (IMs, a room, the menu, a restart, the
missing module), "irc" (a query and a channel), "soak" (a thousand messages
each way in an IM and a room, and the clients' memory over them); several
may be given, separated by commas.

Exits 0 when every case passes, 1 when one fails, and 77 (skipped) when a
server (or, for --trace-network, strace) is not installed.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from processes import off_loopback, strace_logs  # noqa: E402
from suite import Failure, Suite, empty_folder, missing_tools, skipped  # noqa: E402

TOOLS = {"xmpp": ["prosody", "prosodyctl"], "irc": ["ngircd"], "soak": ["prosody", "prosodyctl"]}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--client", required=True)
    parser.add_argument("--bridge", required=True)
    parser.add_argument("--module", required=True, help="the module file, for the client that must be told it")
    parser.add_argument("--incomplete-module", required=True)
    parser.add_argument("--prosody-config", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--cases", default="xmpp")
    parser.add_argument("--trace-network", action="store_true",
                        help="trace every connect and send; fail on any address off loopback")
    parser.add_argument("--short", action="store_true", help="the typical road only")
    args = parser.parse_args()

    runs = args.cases.split(",")
    if any(run not in TOOLS for run in runs):
        parser.error(f"--cases takes {', '.join(TOOLS)}")
    needed = sorted({tool for run in runs for tool in TOOLS[run]} | ({"strace"} if args.trace_network else set()))
    missing = missing_tools(needed)
    if missing:
        return skipped(missing, "prosody ngircd strace")

    work = empty_folder(args.work)
    suite = Suite()
    traced = []
    started_clients = 0
    for run in runs:
        clients = []
        folder = os.path.join(work, run)
        os.makedirs(folder)
        try:
            if run == "xmpp":
                import xmpp_cases
                xmpp_cases.run(args, folder, suite, clients, args.trace_network, args.short)
            elif run == "irc":
                import irc_cases
                irc_cases.run(args, folder, suite, clients, args.trace_network, args.short)
            else:
                import soak_cases
                soak_cases.run(args, folder, suite, clients)
        except Failure as failure:
            print(f"FAIL setting up the {run} run: {failure}")
            suite.failures.append(run)
        started_clients += len(clients)
        traced += strace_logs(folder)
    if args.trace_network:
        leaving = [line for trace in traced for line in off_loopback(trace)]
        if len(traced) != started_clients or leaving:
            print("FAIL everything stays on 127.0.0.1: "
                  + ("\n  ".join(leaving) or f"{len(traced)} traces for {started_clients} clients"))
            suite.failures.append("loopback")
        else:
            print(f"PASS every connect and send of the {len(traced)} traced clients went to 127.0.0.1 "
                  "or a local socket")
    return suite.exit_status()


if __name__ == "__main__":
    sys.exit(main())
