"""Real HexChat for the end-to-end suite: an Xvfb display of its own, and a
HexChat process with its own config folder, run as an unprivileged user
(as root HexChat stops at a dialog), with none of the system's plug-ins,
typed into and read through the suite's driver plug-in and HexChat's own
logs. Everything stays in the work folder; only processes started here are
stopped, by their ids."""

import os
import pwd
import shutil
import subprocess
import time

from checks import wait_until
from processes import WAIT, end_with_this_script, stop_process
from suite import Failure

# HexChat's settings for a test: no dialogs, no throttling, no look-ups of
# its own (who, away), a log per tab with no time stamps.
CONFIG = """irc_nick1 = {nick}
irc_nick2 = {nick}_
irc_nick3 = {nick}__
irc_user_name = {nick}
irc_real_name = {nick}
irc_logging = 1
irc_logmask = %c.log
stamp_log = 0
stamp_text = 0
gui_slist_skip = 1
gui_join_dialog = 0
gui_quit_dialog = 0
gui_tray = 0
gui_win_left = 0
gui_win_top = 0
gui_win_width = 1000
gui_win_height = 700
gui_tab_newtofront = 0
net_throttle = 0
irc_who_join = 0
away_track = 0
text_replay = 0
url_grabber = 0
irc_conf_mode = 1
dcc_auto_chat = 0
dcc_auto_recv = 0
"""

# What HexChat prints once at start where no notification service runs.
NO_NOTIFICATIONS = "Failed loading notification plugin: "


def unprivileged():
    """The user HexChat runs as when the suite runs as root: (uid, gid)."""
    user = pwd.getpwnam("nobody")
    return user.pw_uid, user.pw_gid


def own_tree(path, ids):
    for folder, _, files in os.walk(path):
        os.chown(folder, *ids)
        for name in files:
            os.chown(os.path.join(folder, name), *ids)


class Display:
    """An Xvfb server on a display number it picks itself (-displayfd), so
    that suites running at once do not collide."""

    def __init__(self, work):
        read_end, write_end = os.pipe()
        self.log = open(os.path.join(work, "xvfb.log"), "w")
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            stdout=self.log, stderr=subprocess.STDOUT, pass_fds=(write_end,), preexec_fn=end_with_this_script)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + WAIT
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            stop_process(self.process, "Xvfb")
            raise RuntimeError("Xvfb did not start; see xvfb.log")
        self.name = ":" + number.strip().decode()

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.name, "-window", "root", path], check=True, timeout=WAIT)

    def stop(self):
        stop_process(self.process, "Xvfb")
        self.log.close()


class HexChat:
    """One HexChat process. Its config folder outlives it, so that a new
    start finds the settings of the one before."""

    def __init__(self, args, display, port, nick="alice", name="you", module=True, trace=False, system_plugins=None):
        """`module`: the module in addons/user_zorvek/; `system_plugins`: a
        folder HexChat loads its system plug-ins from, holding the bridge,
        which is then not in addons/."""
        self.name = name
        self.nick = nick
        # Under args.home_root, which HexChat's user can reach wherever the work folder lies.
        self.folder = os.path.join(args.home_root, name)
        self.home = os.path.join(args.home_root, name + "-home")
        addons = os.path.join(self.folder, "addons")
        os.makedirs(addons, exist_ok=True)
        os.makedirs(self.home, exist_ok=True)
        # HexChat loads every library in addons/: the bridge, the driver, and
        # nothing else (the module lies in a folder of its own).
        if system_plugins is None:
            shutil.copy(args.plugin, os.path.join(addons, "zorvek.so"))
        shutil.copy(args.driver, os.path.join(addons, "zorvek_test_driver.so"))
        module_folder = os.path.join(addons, "user_zorvek")
        shutil.rmtree(module_folder, ignore_errors=True)
        if module:
            os.makedirs(module_folder)
            shutil.copy(args.module, os.path.join(module_folder, "user_zorvek.so"))
        config = os.path.join(self.folder, "hexchat.conf")
        if not os.path.exists(config):
            with open(config, "w") as out:
                out.write(CONFIG.format(nick=nick))
        # Debian's hexchat-plugins would load from HexChat's own folder, one
        # of them hooking what is typed too: an empty folder instead.
        empty = os.path.join(args.home_root, "no-system-plugins")
        os.makedirs(empty, exist_ok=True)
        self.commands = os.path.join(self.folder, "commands.txt")
        self.events_file = os.path.join(self.folder, "events.txt")
        for path in (self.commands, self.events_file):
            open(path, "a").close()
        self.events_read = self.event_count()
        self.logs_read = {}
        for log in os.listdir(os.path.join(self.folder, "logs")) if os.path.isdir(os.path.join(self.folder, "logs")) else []:
            self.logs_read[log[:-4]] = len(self.log_lines(log[:-4]))
        command = ["hexchat", "-d", self.folder, f"irc://127.0.0.1:{port}/"]
        if os.getuid() == 0:
            ids = unprivileged()
            own_tree(self.folder, ids)
            own_tree(self.home, ids)
            command = ["setpriv", f"--reuid={ids[0]}", f"--regid={ids[1]}", "--clear-groups", "--"] + command
        if trace:
            command = ["strace", "-f", "-qq", "-e", "trace=connect,sendto,sendmsg",
                       "-o", os.path.join(args.work, f"{name}-{time.monotonic_ns()}.strace")] + command
        environment = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "XDG_RUNTIME_DIR": self.home,
            "DISPLAY": display.name,
            "LANG": "C.UTF-8",
            "HEXCHAT_LIBDIR": system_plugins or empty,
            "NO_AT_BRIDGE": "1",  # no accessibility bus
            "ZORVEK_TEST_COMMANDS": self.commands,
            "ZORVEK_TEST_EVENTS": self.events_file,
        }
        self.output = open(os.path.join(args.work, f"{name}.stdout"), "ab")
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self.output,
                                        stderr=subprocess.STDOUT, env=environment, preexec_fn=end_with_this_script)
        self.wait_event(lambda e: e[0] == "Driver" and e[2:3] == ["loaded"], f"{name}'s driver plug-in")

    # What HexChat printed: the events the driver recorded, and the logs.

    def events(self):
        with open(self.events_file, encoding="utf-8", errors="replace") as log:
            text = log.read()
        return [line.split("\t") for line in text.split("\n")[:-1]]

    def event_count(self):
        return len(self.events())

    def wait_event(self, matches, what, timeout=WAIT):
        """The next recorded event (name, tab, arguments...) that `matches`."""
        def found():
            events = self.events()
            for index in range(self.events_read, len(events)):
                if matches(events[index]):
                    self.events_read = index + 1
                    return events[index]
            return None
        self.check_running()
        try:
            return wait_until(found, what, timeout)
        except Failure as failure:
            raise Failure(f"{self.name}: {failure}; last events: {self.events()[-4:]}") from None

    def log_lines(self, tab):
        """The tab's log, less the one line HexChat prints of itself: with
        no desktop notification service, its notifications report that once,
        into whichever tab is newest when its start-up work runs."""
        path = os.path.join(self.folder, "logs", tab.lower() + ".log")
        try:
            with open(path, encoding="utf-8", errors="replace") as log:
                lines = log.read().split("\n")[:-1]
        except FileNotFoundError:
            return []
        return [line for line in lines if not line.startswith(NO_NOTIFICATIONS)]

    def wait_log(self, tab, matches, what, timeout=WAIT):
        """The next line of the tab's log that `matches`."""
        def found():
            lines = self.log_lines(tab)
            for index in range(self.logs_read.get(tab.lower(), 0), len(lines)):
                if matches(lines[index]):
                    self.logs_read[tab.lower()] = index + 1
                    return lines[index]
            return None
        try:
            return wait_until(found, what, timeout)
        except Failure as failure:
            raise Failure(f"{self.name}: {failure}; {tab} ends with {self.log_lines(tab)[-4:]}") from None

    def skip_log(self, tab):
        self.logs_read[tab.lower()] = len(self.log_lines(tab))

    # Typing.

    def check_running(self):
        if self.process.poll() is not None:
            raise Failure(f"{self.name}: HexChat has exited with status {self.process.returncode}")

    def type(self, tab, command):
        """Runs `command` (without "/"; "SAY text" for text) in the tab named, "" for the front one."""
        self.check_running()
        if "\n" in command or "\t" in tab:
            raise Failure("one line at a time")
        before = self.event_count()
        with open(self.commands, "a", encoding="utf-8") as out:
            out.write(f"{tab}\t{command}\n")
        # What the command printed stays for the waits after this one.
        ran = wait_until(lambda: [e for e in self.events()[before:] if e[0] == "Driver" and e[1] == tab and
                                  e[2] in ("ran", "no such tab")], f"the driver running {command!r}")
        if ran[0][2] != "ran":
            raise Failure(f"{self.name}: no tab {tab!r} to run {command!r} in")

    def printed(self, tab, command, log=None):
        """Runs `command` in `tab`; returns the lines it printed there, between marks printed before and after it.

        The mark before keeps out a line HexChat had shown but not yet logged when the command was typed.
        `log`: the tab's log where it is not named by the tab ("server" for a server's tab)."""
        # A restarted HexChat appends to the logs of the one before: marks
        # named by the clock are never found there.
        mark = f"zorvek-test-mark-{time.monotonic_ns()}"
        before, after = mark + "-before", mark + "-after"
        self.type(tab, f"ECHO {before}")
        self.type(tab, command)
        self.type(tab, f"ECHO {after}")

        log = log or tab

        def marked():
            lines = self.log_lines(log)
            if after not in lines:
                return None
            start = lines.index(before) + 1
            return (start, lines[start:lines.index(after)])
        try:
            start, lines = wait_until(marked, f"the output of {command}")
        except Failure as failure:
            raise Failure(f"{self.name}: {failure}; {log} ends with {self.log_lines(log)[-4:]}") from None
        self.logs_read[log.lower()] = start + len(lines) + 1
        return lines

    def stop(self):
        """Quits HexChat as a user does, so that every plug-in's deinit runs; returns its exit status."""
        if self.process.poll() is None:
            try:
                # A quit from inside a plug-in's callback crashes HexChat;
                # from a timer it exits cleanly.
                with open(self.commands, "a") as out:
                    out.write("\tTIMER 1 KILLALL\n")
                self.process.wait(timeout=WAIT)
            except (OSError, subprocess.TimeoutExpired):
                stop_process(self.process, self.name)
        self.output.close()
        return self.process.returncode
