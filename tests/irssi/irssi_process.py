"""One real irssi (Debian's, unmodified) in a tmux server of its own, with
its own --home folder: typed into by tmux's send-keys, read by the log files
irssi writes for each channel and query (autolog) and for its status
window, and by the pane as tmux captures it (the status bar). The home
folder outlives the process, so that a new start finds the old settings.
Python's standard library only."""

import os
import re
import shlex
import subprocess

from checks import wait_until
from processes import end_with_this_script, stop_process
from suite import Failure

WAIT = 15.0  # seconds, the longest a step may take

CONFIG = """servers = (
  {{ address = "127.0.0.1"; chatnet = "{network}"; port = "{port}"; use_tls = "no"; tls_verify = "no";
    autoconnect = "{autoconnect}"; }}
);
chatnets = {{ {network} = {{ type = "IRC"; }}; }};
settings = {{
  core = {{
    real_name = "{nick}"; user_name = "{nick}"; nick = "{nick}"; settings_autosave = "no";
  }};
  "irc/core" = {{ cmd_queue_speed = "1msec"; cmds_max_at_once = "1000"; skip_motd = "yes"; }};
  "fe-common/core" = {{
    autolog = "yes";
    autolog_path = "{logs}/$tag/$0.log";
    autolog_level = "all";
    autolog_colors = "no";
    window_check_level_first = "no";
  }};
  "fe-text" = {{ paste_detect_time = "0"; actlist_sort = "refnum"; }};
}};
"""

# What irssi's logs put before each line: the time, and irssi's "-!- " and
# "Irssi: " before lines of its own and of modules.
LINE_START = re.compile(r"^\d\d:\d\d (-!- (Irssi: )?)?")
# "<alice> text", "< alice> text", "<@alice> text": a message in a log.
MESSAGE = re.compile(r"^<[ @+%]?([^>]+)> (.*)$", re.S)


class Irssi:
    def __init__(self, name, nick, work, port, network="t", trace=False, trace_name=None, connect=True):
        self.name = name
        self.nick = nick
        self.home = os.path.join(work, name)
        self.logs = os.path.join(self.home, "logs")
        os.makedirs(self.logs, exist_ok=True)
        config = os.path.join(self.home, "config")
        if not os.path.exists(config):
            with open(config, "w") as out:
                out.write(CONFIG.format(network=network, port=port, nick=nick, logs=self.logs,
                                        autoconnect="yes" if connect else "no"))
        self.socket = os.path.join(work, f"{name}.tmux")
        self.read = {}  # log file -> how many of its lines are taken
        self.window_names = {}  # the test's name of a window -> the name its log was opened under
        self.windows = {}  # the test's name of a window -> its number
        # A new start takes none of the lines an earlier one logged.
        for logs in (self.logs, os.path.join(self.home, "windows")):
            for folder, _, files in os.walk(logs):
                for file in files:
                    self.read[os.path.join(folder, file)] = len(self._lines(os.path.join(folder, file)))
        self.status = os.path.join(self.home, "status.log")
        self.read[self.status] = len(self._lines(self.status))
        command = ["irssi", "--home", self.home, "-n", nick]
        if trace:
            command = ["strace", "-f", "-qq", "-e", "trace=connect,sendto,sendmsg",
                       "-o", os.path.join(work, f"{trace_name or name}.strace")] + command
        # HOME is the home folder too, so that "~/" stands for it.
        environment = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8", TERM="screen", HOME=self.home)
        # The tmux server in the foreground (-D), a child of this script's
        # own that ends with it, its one session made by its configuration.
        script = os.path.join(work, f"{name}.sh")
        with open(script, "w") as out:
            out.write("exec " + " ".join(shlex.quote(part) for part in command) + "\n")
        config = os.path.join(work, f"{name}.tmux.conf")
        with open(config, "w") as out:
            out.write(f'new-session -d -s irssi -x 200 -y 50 "sh {script}"\n')
        if os.path.exists(self.socket):
            os.remove(self.socket)  # an earlier start's
        self.server = subprocess.Popen(["tmux", "-D", "-S", self.socket, "-f", config], stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment,
                                       preexec_fn=end_with_this_script)
        try:
            wait_until(lambda: os.path.exists(self.socket), f"{name}'s tmux")
            self.pane_pid = int(self._tmux("display-message", "-p", "-t", "irssi", "#{pane_pid}").strip())
            # Ready for what is typed once it draws its prompt.
            wait_until(lambda: "[(status)]" in self.pane(), f"{name}'s irssi drawn")
            # The status window's lines, which no conversation's log holds.
            self.type(f"/window log on {self.status}")
            wait_until(lambda: len(self._lines(self.status)) > self.read[self.status], f"{name}'s status log")
        except BaseException:
            stop_process(self.server, f"{name}'s tmux")
            raise
        self.marks = 0

    def _tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket] + list(args), check=True, capture_output=True,
                              text=True).stdout

    def alive(self):
        """Whether irssi still runs: its tmux server does, and its pane's
        process is neither gone nor a zombie (one whose parent, the server,
        ended first is left to an init that may never reap it)."""
        if self.server.poll() is not None:
            return False
        try:
            with open(f"/proc/{self.pane_pid}/stat") as stat:
                return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
        except (OSError, IndexError):
            return False

    def type(self, text):
        """Types one line (a command or a message) into the active window."""
        if not self.alive():
            raise Failure(f"{self.name}: irssi has exited")
        if "\n" in text or "\r" in text:
            raise Failure("one line at a time")
        self._tmux("send-keys", "-t", "irssi", "-l", text)
        self._tmux("send-keys", "-t", "irssi", "Enter")

    def pane(self, colours=False):
        """The screen as tmux shows it; with `colours`, with its escape sequences."""
        return self._tmux("capture-pane", "-p", "-t", "irssi", *(["-e"] if colours else []))

    def log_file(self, target, tag="t"):
        return os.path.join(self.logs, tag, target.lower() + ".log")

    @staticmethod
    def _lines(path):
        try:
            with open(path, encoding="utf-8", errors="surrogateescape") as log:
                text = log.read()
        except FileNotFoundError:
            return []
        # A line is whole once its newline is written; irssi's log opening
        # and closing lines ("--- Log opened") are no one's; what irssi puts
        # before each line is left out.
        return [LINE_START.sub("", line, 1) for line in text.split("\n")[:-1] if not line.startswith("--- Log ")]

    def lines(self, target, tag="t"):
        path = self.status if target is None else self.log_file(target, tag)
        return self._lines(path)

    def _wait_in(self, path, matches, what):
        """The next line of the log `path` that `matches`, skipping those before it."""
        def found():
            lines = self._lines(path)
            for index in range(self.read.get(path, 0), len(lines)):
                if matches(lines[index]):
                    self.read[path] = index + 1
                    return lines[index]
            return None
        try:
            return wait_until(found, what)
        except Failure as failure:
            raise Failure(f"{self.name}: {failure}; {path} ends with {self._lines(path)[-3:]}") from None

    def wait_line(self, target, matches, what, tag="t"):
        """The next line of the conversation's log (the status window's for
        None) that `matches`, skipping those before it."""
        return self._wait_in(self.status if target is None else self.log_file(target, tag), matches, what)

    def message(self, target, what, sender=None, tag="t"):
        """(sender, text) of the next message in the conversation's log."""
        def wanted(line):
            match = MESSAGE.match(line)
            return match is not None and (sender is None or match.group(1) == sender)
        return MESSAGE.match(self.wait_line(target, wanted, what, tag)).groups()

    def window_log(self, target):
        """The log of the window the test calls `target` (the status window's for None)."""
        if target is None:
            return self.status
        return os.path.join(self.home, "windows", self.window_names.get(target, target).lower() + ".log")

    def rename_window(self, old, new):
        """The window `old` is `new` now (a query whose nick changed): its log goes on."""
        self.window_names[new] = self.window_names.pop(old, old)
        self.windows[new] = self.windows.pop(old)

    def wait_line_window(self, target, matches, what):
        """The next line of the window's own log that `matches`."""
        return self._wait_in(self.window_log(target), matches, what)

    def open_window(self, target, command):
        """Types `command` (/query NICK, /join #CHANNEL), which opens a window
        and makes it the active one, and logs that window whole from then on
        (the lines of commands, which irssi logs for no conversation); the
        window is the test's `target` from then on."""
        os.makedirs(os.path.join(self.home, "windows"), exist_ok=True)
        self.type(command)
        path = self.window_log(target)
        try:
            number = wait_until(lambda: self.window_number(), f"the window of {target}")
        except Failure as failure:
            raise Failure(f"{self.name}: {failure}; the status bar shows {self.status_bar()!r}") from None
        self.type(f"/window log on {path}")
        wait_until(lambda: os.path.exists(path), f"{self.name}'s log of the window {target}")
        self.windows[target] = number

    def window_number(self):
        """The active window's number, when it is new since the last one opened."""
        bar = self.status_bar()
        match = re.search(r"\[(\d+):(?!\d)", bar)  # not the clock, [04:19]
        # Window 1 is the status window, never a conversation's.
        if match is None or int(match.group(1)) in [1, *self.windows.values()]:
            return None
        return int(match.group(1))

    def goto(self, target):
        """Makes the window of `target` (the status window for None) the active one."""
        self.type(f"/window goto {1 if target is None else self.windows[target]}")

    def say(self, target, text):
        """Types `text` in the window of `target`."""
        self.goto(target)
        self.type(text)

    def command(self, target, command):
        """Types `command` in the window of `target` (the status window for
        None); returns the lines that window shows between the command and a
        mark printed after it."""
        path = self.window_log(target)
        self.goto(target)
        start = len(self._lines(path))
        self.marks += 1
        mark = f"zorvek-test-mark-{self.marks}"
        self.type(command)
        self.type(f"/echo {mark}")

        def marked():
            lines = self._lines(path)[start:]
            for index, line in enumerate(lines):
                if line.endswith(mark):
                    return (lines[:index],)
            return None
        try:
            return wait_until(marked, f"the output of {command}")[0]
        except Failure as failure:
            raise Failure(f"{self.name}: {failure}; {path} ends with {self._lines(path)[-3:]}; the screen:\n"
                          + self.pane()) from None

    def save_pane(self, name):
        """Keeps the screen as it is now in the folder "panes" of the work folder, to look at."""
        folder = os.path.join(os.path.dirname(self.home), "panes")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"{self.name}-{name}.txt"), "w") as out:
            out.write(self.pane())

    def status_bar(self, colours=False):
        """The window's status bar, the last but one line of the screen."""
        lines = self.pane(colours).rstrip("\n").split("\n")
        return lines[-2] if len(lines) >= 2 else ""

    def stop(self):
        """Quits irssi, then ends its tmux server; returns 0 when irssi quit
        by /quit, 1 when it had to be ended."""
        status = 0
        if self.alive():
            try:
                self.type("/quit")
                wait_until(lambda: not self.alive(), f"{self.name}'s irssi to quit", WAIT)
            except Failure:
                status = 1
        # Ending the server ends what still runs in its pane.
        stop_process(self.server, f"{self.name}'s tmux")
        return status
