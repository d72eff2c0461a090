"""The cases of an end-to-end driver: each runs on, whatever the one before
it did, and prints PASS or FAIL with the reason; and what every driver does
before and after them: skipping when a tool is missing, an empty work
folder, the exit status."""

import os
import shutil
import sys
import time
import traceback

SKIPPED = 77  # the exit status ctest takes for a skipped test (SKIP_RETURN_CODE)


class Failure(Exception):
    """What a case raises when the product does not do what it should."""


def missing_tools(tools):
    """The `tools` that are not on PATH."""
    return [tool for tool in tools if shutil.which(tool) is None]


def skipped(missing, packages):
    """Says which tools are `missing` and the Debian `packages` that hold
    them; the exit status of a skipped suite."""
    print("SKIP: not installed: " + ", ".join(missing) + f" (Debian: {packages})")
    return SKIPPED


def empty_folder(path):
    """`path`, made absolute, with whatever an earlier run left there removed."""
    path = os.path.abspath(path)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


class Suite:
    def __init__(self):
        self.failures = []
        self.started = time.monotonic()

    def case(self, name, body):
        started = time.monotonic()
        try:
            body()
            print(f"PASS {name} ({time.monotonic() - started:.1f} s)")
        except Failure as failure:
            print(f"FAIL {name}: {failure}")
            self.failures.append(name)
        except Exception:  # a fault of the driver's own shows as this case's
            print(f"FAIL {name}:\n{traceback.format_exc()}")
            self.failures.append(name)
        sys.stdout.flush()

    def stop_clients(self, clients, output):
        """Stops each of `clients` (its stop() gives its exit status); a status
        other than 0 fails the suite, naming where that client's `output` is
        ("{}.stdout" takes its name)."""
        for client in list(clients):
            status = client.stop()
            if status != 0:
                print(f"FAIL {client.name} exited with status {status}; see {output.format(client.name)}")
                self.failures.append(f"{client.name} exit")

    def exit_status(self):
        """Prints how many cases failed and how long the suite took: 1 when any
        failed, else 0."""
        print(f"{len(self.failures)} failed, in {time.monotonic() - self.started:.1f} s")
        return 1 if self.failures else 0
