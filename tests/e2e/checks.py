"""What the cases of the end-to-end drivers assert, each raising Failure
with what was seen: equal values, a line as the cipher puts it on the wire,
and a condition that comes true within a bounded wait."""

import time

from suite import Failure

WAIT = 15.0  # seconds, the longest a condition may take to come true


def shown(value, limit):
    """`value` as a failure shows it: its repr, cut after `limit` characters
    when a limit is given (a whole log would drown the message)."""
    text = repr(value)
    return text if limit is None or len(text) <= limit else text[:limit] + "..."


def expect_equal(actual, expected, what, limit=None):
    if actual != expected:
        raise Failure(f"{what}:\n  got      {shown(actual, limit)}\n  expected {shown(expected, limit)}")


def is_letter(c):
    return ("a" <= c <= "z") or ("A" <= c <= "Z")


def expect_ciphered(wire, typed, protected=()):
    """`wire` is `typed` with every ASCII letter replaced by another of the
    same case, except at the `protected` positions, and every other byte in
    its place."""
    if len(wire) != len(typed):
        raise Failure(f"{wire!r} has not the length of {typed!r}")
    for place, (was, now) in enumerate(zip(typed, wire)):
        if place in protected or not is_letter(was):
            if now != was:
                raise Failure(f"character {place} {was!r} became {now!r}: {wire!r}")
        elif now == was or not is_letter(now) or now.isupper() != was.isupper():
            raise Failure(f"letter {place} {was!r} became {now!r}: {wire!r}")


def positions(text, part):
    """The positions of the first `part` in `text`, to protect."""
    start = text.index(part)
    return set(range(start, start + len(part)))


def wait_until(condition, what, timeout=WAIT, poll=0.02):
    """The first true value of `condition()`, polled every `poll` seconds for
    at most `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"no {what} within {timeout:.0f} s")
        time.sleep(poll)
