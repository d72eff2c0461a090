#!/usr/bin/env python3
"""The Pidgin indicator end to end. First a headless libpurple client (as
Finch) with both plug-ins in its plug-in folder: the core loads, the
indicator is refused for its UI. Then a real Pidgin on an Xvfb display with
both plug-ins: you, in an IM with bob (a headless libpurple client without
the bridge) over a Prosody server that this script starts on 127.0.0.1.
The indicator is read from Pidgin's debug log, where the plug-in writes each
change, and photographed in each state (off.png, sending.png, cannot_run.png
in the --work folder, and menu.png with its menu open). Its menu is opened
with a click and an item chosen with the keyboard, as a user does.

Exits 0 when every case passes, 1 when one fails, and 77 (skipped) when a
program it needs is not installed.
"""

import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "purple"))

from processes import off_loopback  # noqa: E402
from purple_clients import PASSWORD, Client, Prosody, stop_all  # noqa: E402
from suite import Failure, Suite, empty_folder, missing_tools, skipped  # noqa: E402
from pidgin_desktop import PidginDesktop  # noqa: E402

TOOLS = ["pidgin", "Xvfb", "dbus-daemon", "dbus-send", "xdotool", "import", "prosody", "prosodyctl", "strace"]
YOU = "you@localhost/pidgin"
BOB = "bob@localhost"
CAROL = "carol@localhost"
MODULE_PATH = "/plugins/core/zorvek_purple/module_path"
IM = 1  # PURPLE_CONV_TYPE_IM
INDICATOR = r"zorvek_pidgin: indicator shows (.*) for (\S+)$"
SETTLE = 0.5  # seconds for GTK to draw a change before a screenshot


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--indicator", required=True, help="zorvek_pidgin.so")
    parser.add_argument("--bridge", required=True, help="zorvek_purple.so")
    parser.add_argument("--module", required=True)
    parser.add_argument("--client", required=True, help="purple_test_client, for bob")
    parser.add_argument("--prosody-config", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()

    missing = missing_tools(TOOLS)
    if missing:
        return skipped(missing, "pidgin xvfb dbus xdotool imagemagick prosody strace")

    work = empty_folder(args.work)
    suite = Suite()
    clients = []
    server = desktop = None
    try:
        server = Prosody(args.prosody_config, work, ["you", "bob"])
        bob = Client("bob", args, work, trace=True)
        clients.append(bob)
        bob.sign_on_xmpp(server.port)
        suite.case("a libpurple client other than Pidgin loads the core and refuses the indicator",
                   lambda: other_client(args, work, clients))
        desktop = PidginDesktop(work, os.path.abspath(args.indicator), os.path.abspath(args.bridge),
                                os.path.abspath(args.module), YOU, PASSWORD, server.port, trace=True)
        Cases(desktop, bob, suite, work).run()
    except Failure as failure:
        print(f"FAIL setting up: {failure}")
        suite.failures.append("setup")
    finally:
        stop_all(clients, suite)
        if desktop is not None:
            status = desktop.stop()
            if status not in (0, None):
                print(f"FAIL Pidgin exited with status {status}; see pidgin.log")
                suite.failures.append("pidgin exit")
        if server is not None:
            server.stop()
    traces = [os.path.join(work, name) for name in ("pidgin.strace", "bob.strace")]
    leaving = [line for trace in traces if os.path.exists(trace) for line in off_loopback(trace)]
    if leaving or not all(os.path.exists(trace) for trace in traces):
        print("FAIL everything stays on 127.0.0.1: " + ("\n  ".join(leaving) or "a trace is missing"))
        suite.failures.append("loopback")
    else:
        print("PASS every connect and send of Pidgin and bob went to 127.0.0.1 or a local socket")
    return suite.exit_status()


def other_client(args, work, clients):
    """Finch's case: both plug-ins in the client's own plug-in folder, as the
    one-user install puts them."""
    folder = os.path.join(work, "finch")
    plugins = os.path.join(folder, "plugins")
    os.makedirs(plugins)
    for path in (args.indicator, args.bridge):
        os.symlink(os.path.abspath(path), os.path.join(plugins, os.path.basename(path)))
    client = Client("finch", args, work, folder=folder)
    clients.append(client)
    probed = client.probed(plugins)
    indicator, bridge = os.path.basename(args.indicator), os.path.basename(args.bridge)
    if f"{bridge}:ok" not in probed or not any(
            state.startswith(f"{indicator}:unloadable") and "requires gtk-gaim" in state for state in probed):
        raise Failure(f"probed: {probed}")
    event = client.load_bridge(os.path.join(plugins, indicator))
    if event[0] != "plugin-error":
        raise Failure(f"the indicator loaded: {event}")
    event = client.load_bridge(os.path.join(plugins, bridge))
    if event != ["plugin-loaded"]:
        raise Failure(f"the core did not load: {event}")
    if client.stop() != 0:
        raise Failure("the client did not exit cleanly; see finch.stderr")


class Cases:
    def __init__(self, desktop, bob, suite, work):
        self.desktop = desktop
        self.bob = bob
        self.suite = suite
        self.work = work
        self.read = 0  # debug log lines already read for the indicator

    def expect_indicator(self, text, conversation):
        """Waits for the indicator to show `text` for `conversation`, past
        what earlier cases read."""
        while True:
            match, self.read = self.desktop.wait_for_log(INDICATOR, f"indicator {text!r} for {conversation}",
                                                         self.read)
            if match.group(1) == text and match.group(2).split("/")[0] == conversation:
                return

    def shoot(self, name):
        time.sleep(SETTLE)
        print(f"  screenshot {self.desktop.screenshot(name)}")

    def run(self):
        desktop = self.desktop
        loaded = r"plugins: (\S*zorvek_p\w+\.so is not (?:loadable|usable).*|Loading saved plugin \S*)"
        match, _ = desktop.wait_for_log(loaded, "the plug-ins loaded")
        if "Loading" not in match.group(1):
            raise Failure(match.group(1))
        desktop.wait_for_call("PurpleAccountSetEnabled", ("int32", desktop.account), ("string", "gtk-gaim"),
                              ("int32", 1))
        deadline = time.monotonic() + 30
        while desktop.call("PurpleAccountIsConnected", ("int32", desktop.account)) != "1":
            if time.monotonic() > deadline:
                raise Failure("Pidgin did not sign on; see pidgin.debug")
            time.sleep(0.1)
        self.conversation = desktop.call("PurpleConversationNew", ("int32", IM), ("int32", desktop.account),
                                         ("string", BOB))
        self.suite.case("a new IM shows Zorvek: off", self.off)
        self.suite.case("the indicator's menu, clicked, sets Send in Zorvek", self.sending)
        self.suite.case("each tab shows its own conversation's state", self.tabs)
        self.suite.case("a missing module shows Zorvek: cannot run", self.cannot_run)
        self.suite.case("the module found again shows Zorvek: sending", self.recovered)

    def off(self):
        self.expect_indicator("Zorvek: off", BOB)
        self.shoot("off.png")

    def sending(self):
        # The indicator sits at the right end of the conversation window's
        # menu bar, the last item of its tray.
        x, y, width, _height = self.desktop.window_geometry(BOB)
        # A menu is a window of Pidgin's own, mapped once it holds the keyboard.
        before = set(self.desktop.visible_windows("--name", "^Pidgin$"))
        self.desktop.xdotool("mousemove", x + width - 12, y + 12, "click", 1)
        self.desktop.wait_for_windows("menu", lambda found: set(found) - before, "--name", "^Pidgin$")
        self.shoot("menu.png")
        self.desktop.xdotool("key", "Down", "Return")  # its first item: Send in Zorvek
        self.desktop.xdotool("mousemove", x + width // 2, y + 150)  # no tooltip over the indicator
        self.expect_indicator("Zorvek: sending", BOB)
        typed = "Hello bob, this goes out in Zorvek"
        self.desktop.call("PurpleConvImSend", ("int32", self._im()), ("string", typed))
        received = self.bob.shown(YOU, "the message in Zorvek")
        if received == typed or len(received) != len(typed):
            raise Failure(f"bob received {received!r} for {typed!r}")
        self.expect_no_other_indicator()
        self.shoot("sending.png")

    def tabs(self):
        self.desktop.call("PurpleConversationNew", ("int32", IM), ("int32", self.desktop.account), ("string", CAROL))
        # Pidgin switches tabs only for the user's own keys and clicks.
        x, y, width, height = self.desktop.window_geometry(BOB)
        self.desktop.xdotool("mousemove", x + width // 2, y + height // 2)
        self.desktop.xdotool("key", "alt+2")
        self.expect_indicator("Zorvek: off", CAROL)
        self.desktop.xdotool("key", "alt+1")
        self.expect_indicator("Zorvek: sending", BOB)

    def cannot_run(self):
        missing = os.path.join(self.work, "missing", "user_zorvek.so")
        self.desktop.call("PurplePrefsSetString", ("string", MODULE_PATH), ("string", missing))
        self.expect_indicator("Zorvek: cannot run", BOB)
        self.desktop.call("PurpleConvImSend", ("int32", self._im()), ("string", "Not for bob's eyes as typed"))
        self.expect_no_other_indicator()
        self.shoot("cannot_run.png")

    def recovered(self):
        module = os.path.join(self.desktop.config, "plugins", "user_zorvek", "user_zorvek.so")
        self.desktop.call("PurplePrefsSetString", ("string", MODULE_PATH), ("string", module))
        self.expect_indicator("Zorvek: sending", BOB)

    def expect_no_other_indicator(self):
        """The indicator stays as it is over a message and its echo."""
        time.sleep(SETTLE)
        end = self.desktop.log_size()
        for line in self.desktop.log_lines[self.read:end]:
            if line is not None and "zorvek_pidgin: indicator shows" in line:
                raise Failure(f"the indicator changed: {line}")

    def _im(self):
        return self.desktop.call("PurpleConvIm", ("int32", self.conversation))


if __name__ == "__main__":
    sys.exit(main())
