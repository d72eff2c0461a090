"""The settings page (stub)."""


def traces(args):
    return []


def cases(suite, args, znc, desktop, friend, wire_of, typed):
    pass
