"""The cases of an end-to-end driver: each runs on, whatever the one before
it did, and prints PASS or FAIL with the reason."""

import sys
import time
import traceback


class Failure(Exception):
    """What a case raises when the product does not do what it should."""


class Suite:
    def __init__(self):
        self.failures = []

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
