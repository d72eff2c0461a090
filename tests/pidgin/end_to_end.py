#!/usr/bin/env python3
"""The Pidgin indicator end to end. First a headless libpurple client (as
Finch) with both plug-ins in its plug-in folder: the core loads, the
indicator is refused for its UI. Then a real Pidgin on an Xvfb display with
both plug-ins: you, in an IM with bob (a headless libpurple client without
the bridge) over a Prosody server that this script starts on 127.0.0.1.
The indicator is read from Pidgin's debug log, where the plug-in writes each
change, and photographed in each state (off.png, sending.png, cannot_run.png
in the --work folder, and menu.png with its menu open). Its menu is opened
with a click and an item chosen with the keyboard, as a user does; a
module path is typed a key at a time into the core's configure dialog,
which Pidgin, traced, must not look at until a message tries it.

Exits 0 when every case passes, 1 when one fails, and 77 (skipped) when a
program it needs is not installed.
"""

import argparse
import os
import re
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "purple"))

from processes import off_loopback, traced_calls  # noqa: E402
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
    server = desktop = cases = None
    try:
        server = Prosody(args.prosody_config, work, ["you", "bob"])
        bob = Client("bob", args, work, trace=True)
        clients.append(bob)
        bob.sign_on_xmpp(server.port)
        suite.case("a libpurple client other than Pidgin loads the core and refuses the indicator",
                   lambda: other_client(args, work, clients))
        desktop = PidginDesktop(work, os.path.abspath(args.indicator), os.path.abspath(args.bridge),
                                os.path.abspath(args.module), YOU, PASSWORD, server.port, trace=True)
        cases = Cases(desktop, bob, suite, work)
        cases.run()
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
    if cases is not None:
        suite.case("under strace, Pidgin opened nothing of the path as it was typed",
                   lambda: cases.nothing_tried_while_typed(os.path.join(work, "pidgin.strace")))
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
        self.suite.case("a path typed into the configure dialog is not looked for, and the indicator stays",
                        self.path_typed_in_the_dialog)
        self.suite.case("a message with the path naming no file is refused, one line, and shows Zorvek: cannot run",
                        self.cannot_run)
        self.suite.case("the module put back: the next message goes in Zorvek and shows Zorvek: sending",
                        self.recovered)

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

    def path_typed_in_the_dialog(self):
        """Tools > Plugins, Zorvek Translator found by its name and opened
        (Enter), and a path typed a key at a time into its configure dialog:
        nothing is looked for, nothing opened, the indicator as it was."""
        desktop = self.desktop
        self.typed = os.path.join(self.work, "typed", "user_zorvek.so")
        for window, keys in (("Buddy List", ["key", "ctrl+u"]),
                             ("Plugins", ["type", "--delay", "50", "Zorvek Translator"])):
            self.focus(window)
            desktop.xdotool(*keys)
        desktop.xdotool("key", "Return")
        self.focus("Zorvek Translator")
        start = desktop.log_size()
        desktop.xdotool("key", "ctrl+a")
        desktop.xdotool("type", "--delay", "30", self.typed)
        # Every part of the path but the whole that names nothing: a file
        # call on one of them can only be the path tried as it was typed
        # (the whole is tried by the next message).
        self.untried = {self.typed[:end] for end in range(2, len(self.typed))
                        if not os.path.exists(self.typed[:end])}
        deadline = time.monotonic() + 10
        while desktop.call("PurplePrefsGetString", ("string", MODULE_PATH)) != self.typed:
            if time.monotonic() > deadline:
                raise Failure("the path typed did not reach the module path preference")
            time.sleep(0.1)
        self.shoot("dialog.png")
        self.expect_no_other_indicator()
        looks = [line for line in desktop.log_lines[start:desktop.log_size()]
                 if line is not None and "zorvek_purple: looking for the module" in line]
        if looks:
            raise Failure(f"{len(looks)} looks for the module while the path was typed: {looks[:3]}")
        desktop.xdotool("key", "Escape")
        self.focus("Plugins")
        desktop.xdotool("key", "Escape")
        print(f"  {len(self.typed)} keys typed into the dialog: no look for the module")

    def cannot_run(self):
        """The path typed names no file: the next message tries it, is not
        sent, and the indicator shows it; Pidgin's own copy of the refusal
        is one line, the text as typed with its formatting."""
        typed = "Not for bob's eyes as typed, <b>in bold</b>"
        self.desktop.call("PurpleConvImSend", ("int32", self._im()), ("string", typed))
        self.expect_indicator("Zorvek: cannot run", BOB)
        self.expect_no_other_indicator()
        history = self.desktop.call_values("PurpleConversationGetMessageHistory", ("int32", self.conversation))
        if not history:
            raise Failure("Pidgin's conversation has no history")
        # The history holds the newest message first.
        line = self.desktop.call("PurpleConversationMessageGetMessage", ("int32", history[0]))
        expected = ("Not sent: Zorvek cannot run (module not found; see Configure Plugin for Zorvek Translator in "
                    "Tools &gt; Plugins). As typed: " + typed)
        if line != expected:
            raise Failure(f"the refusal Pidgin shows: {line!r}, not {expected!r}")
        self.shoot("cannot_run.png")

    def recovered(self):
        """The module put back where the path names it: the next message
        tries it, and goes in Zorvek."""
        os.makedirs(os.path.dirname(self.typed))
        shutil.copy(os.path.join(self.desktop.config, "plugins", "user_zorvek", "user_zorvek.so"), self.typed)
        self.expect_no_other_indicator()
        typed = "Back in Zorvek for bob"
        self.desktop.call("PurpleConvImSend", ("int32", self._im()), ("string", typed))
        self.expect_indicator("Zorvek: sending", BOB)
        # The first thing bob receives since: the refused message never left.
        received = self.bob.shown(YOU, "the message in Zorvek")
        if received == typed or len(received) != len(typed):
            raise Failure(f"bob received {received!r} for {typed!r}")

    def focus(self, name):
        """Gives the keyboard to the window titled `name`, on top of the others
        (the display has no window manager to do it)."""
        window = self.desktop.wait_for_windows(f"window {name!r}", bool, "--name", f"^{re.escape(name)}$")[-1]
        self.desktop.xdotool("windowraise", window)
        self.desktop.xdotool("windowfocus", "--sync", window)
        x, y, width, height = self.desktop.window_geometry(name)
        self.desktop.xdotool("mousemove", x + width // 2, y + height // 2)

    def nothing_tried_while_typed(self, trace):
        """No file call in Pidgin's whole trace names a part of the path
        that was typed and names nothing."""
        untried = getattr(self, "untried", None)
        if not untried:
            raise Failure("no path was typed")
        tried = [call for call in traced_calls(trace)
                 if any(name in untried for name in re.findall(r'"((?:[^"\\]|\\.)*)"', call))]
        if tried:
            raise Failure(f"{len(tried)} file calls on the path as it was typed: {tried[:3]}")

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
