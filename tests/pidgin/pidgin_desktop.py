"""A real Pidgin on a screen of its own: an Xvfb display and a D-Bus session
bus started for it, its own config folder with the plug-ins and one XMPP
account, its debug log read as it comes, driven through libpurple's D-Bus
interface and, for clicks and keys, xdotool; screenshots with ImageMagick's
import. Everything stays in the work folder; each process is stopped by the
id this script started it with."""

import os
import re
import subprocess
import threading
import time

from processes import WAIT, end_with_this_script, stop_process
from suite import Failure

DBUS_DESTINATION = "im.pidgin.purple.PurpleService"
DBUS_OBJECT = "/im/pidgin/purple/PurpleObject"
DBUS_INTERFACE = "im.pidgin.purple.PurpleInterface"
SCREEN = "1024x768x24"

PREFS = """<?xml version='1.0' encoding='UTF-8' ?>
<pref version='1' name='/'>
 <pref name='purple'>
  <pref name='network'>
   <pref name='stun_server' type='string' value='127.0.0.1'/>
   <pref name='turn_server' type='string' value=''/>
   <pref name='map_ports' type='bool' value='0'/>
   <pref name='auto_ip' type='bool' value='0'/>
   <pref name='public_ip' type='string' value='127.0.0.1'/>
  </pref>
  <pref name='logging'>
   <pref name='log_ims' type='bool' value='0'/>
   <pref name='log_chats' type='bool' value='0'/>
   <pref name='log_system' type='bool' value='0'/>
  </pref>
 </pref>
 <pref name='pidgin'>
  <pref name='plugins'>
   <pref name='loaded' type='pathlist'>
    <item value='@INDICATOR@'/>
   </pref>
  </pref>
  <pref name='sound'>
   <pref name='method' type='string' value='none'/>
  </pref>
  <pref name='docklet'>
   <pref name='show' type='string' value='never'/>
  </pref>
  <pref name='blist'>
   <pref name='list_visible' type='bool' value='1'/>
  </pref>
  <pref name='conversations'>
   <pref name='tabs' type='bool' value='1'/>
   <pref name='placement' type='string' value='last'/>
   <pref name='im'>
    <pref name='x' type='int' value='0'/>
    <pref name='y' type='int' value='0'/>
    <pref name='width' type='int' value='640'/>
    <pref name='height' type='int' value='360'/>
   </pref>
  </pref>
 </pref>
</pref>
"""

# Disabled until the STUN server is known: libpurple's XMPP asks DNS for one
# at sign-on otherwise. No password prompt for plain text over a local
# connection; no file transfer proxy.
ACCOUNTS = """<?xml version='1.0' encoding='UTF-8' ?>
<account version='1.0'>
 <account>
  <protocol>prpl-jabber</protocol>
  <name>@NAME@</name>
  <password>@PASSWORD@</password>
  <settings>
   <setting name='connect_server' type='string'>127.0.0.1</setting>
   <setting name='port' type='int'>@PORT@</setting>
   <setting name='connection_security' type='string'>opportunistic_tls</setting>
   <setting name='auth_plain_in_clear' type='bool'>1</setting>
   <setting name='ft_proxies' type='string'></setting>
  </settings>
  <settings ui='gtk-gaim'>
   <setting name='auto-login' type='bool'>0</setting>
  </settings>
 </account>
</account>
"""


def free_display():
    """A display number with no X server on it, from 47 up."""
    for number in range(47, 200):
        if not os.path.exists(f"/tmp/.X{number}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{number}"):
            return number
    raise Failure("no free X display")


class PidginDesktop:
    """Xvfb, a D-Bus session bus and Pidgin, for one run."""

    def __init__(self, work, indicator, bridge, module, account, password, port, trace):
        self.work = work
        self.processes = []
        self.log_lines = []
        self.condition = threading.Condition()
        self.environment = dict(os.environ)
        for name in ("DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY", "WAYLAND_DISPLAY"):
            self.environment.pop(name, None)
        self.environment["HOME"] = work  # GTK's own files, and nothing of the user's
        self.environment["NO_AT_BRIDGE"] = "1"  # no accessibility bus
        self.pidgin = None
        self.reader = None
        self.config = os.path.join(work, "pidgin")
        try:
            self._start_display()
            self._start_bus()
            self._write_config(indicator, bridge, module, account, password, port)
            self._start_pidgin(trace)
            self.account = self.wait_for_call("PurpleAccountsFind", ("string", account), ("string", "prpl-jabber"))
        except BaseException:
            self.stop()
            raise

    def _start(self, name, command, **options):
        log = open(os.path.join(self.work, f"{name}.log"), "w")
        process = subprocess.Popen(command, stdout=options.pop("stdout", log), stderr=log, env=self.environment,
                                   preexec_fn=end_with_this_script, **options)
        self.processes.append((name, process, log))
        return process

    def _start_display(self):
        for _attempt in range(3):  # another program may take the display first
            number = free_display()
            process = self._start("xvfb", ["Xvfb", f":{number}", "-screen", "0", SCREEN, "-nolisten", "tcp"])
            deadline = time.monotonic() + WAIT
            while time.monotonic() < deadline and process.poll() is None:
                if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                    self.environment["DISPLAY"] = f":{number}"
                    return
                time.sleep(0.05)
            stop_process(process, "Xvfb")
        raise Failure("Xvfb did not start; see xvfb.log")

    def _start_bus(self):
        socket = os.path.join(self.work, "bus")
        process = self._start("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                       f"--address=unix:path={socket}"])
        deadline = time.monotonic() + WAIT
        while not os.path.exists(socket):
            if process.poll() is not None or time.monotonic() > deadline:
                raise Failure("the D-Bus session bus did not start; see dbus.log")
            time.sleep(0.05)
        self.environment["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={socket}"

    def _write_config(self, indicator, bridge, module, account, password, port):
        plugins = os.path.join(self.config, "plugins")
        os.makedirs(os.path.join(plugins, "user_zorvek"))
        # Where a user puts them: the plug-ins in Pidgin's own folder, the
        # module in a folder of its own beside them.
        for source, target in ((indicator, "zorvek_pidgin.so"), (bridge, "zorvek_purple.so"),
                               (module, os.path.join("user_zorvek", "user_zorvek.so"))):
            os.symlink(source, os.path.join(plugins, target))
        with open(os.path.join(self.config, "prefs.xml"), "w") as out:
            out.write(PREFS.replace("@INDICATOR@", os.path.join(plugins, "zorvek_pidgin.so")))
        with open(os.path.join(self.config, "accounts.xml"), "w") as out:
            out.write(ACCOUNTS.replace("@NAME@", account).replace("@PASSWORD@", password)
                      .replace("@PORT@", str(port)))

    def _start_pidgin(self, trace):
        command = ["pidgin", "--config", self.config, "--debug", "--nologin"]
        if trace:
            self.trace = os.path.join(self.work, "pidgin.strace")
            # Every file looked at or opened too: a path typed into a
            # dialog must not be tried as it is typed.
            command = ["strace", "-f", "-qq", "-s", "4096", "-e", "trace=connect,sendto,sendmsg,%file", "-o",
                       self.trace] + command
        self.pidgin = self._start("pidgin", command, stdout=subprocess.PIPE)
        self.transcript = open(os.path.join(self.work, "pidgin.debug"), "w")
        self.reader = threading.Thread(target=self._read_log, daemon=True)
        self.reader.start()

    def _read_log(self):
        for raw in self.pidgin.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            self.transcript.write(line + "\n")
            self.transcript.flush()
            with self.condition:
                self.log_lines.append(line)
                self.condition.notify_all()
        with self.condition:
            self.log_lines.append(None)  # Pidgin ended
            self.condition.notify_all()

    def wait_for_log(self, pattern, what, start=0, timeout=WAIT):
        """The first match of `pattern` in the debug log from line `start`,
        and the index of the line after it."""
        deadline = time.monotonic() + timeout
        regex = re.compile(pattern)
        with self.condition:
            index = start
            while True:
                while index < len(self.log_lines):
                    line = self.log_lines[index]
                    index += 1
                    if line is None:
                        raise Failure(f"Pidgin exited (status {self.pidgin.poll()}) before {what}")
                    match = regex.search(line)
                    if match:
                        return match, index
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise Failure(f"no {what} within {timeout:.0f} s; see pidgin.debug")
                self.condition.wait(remaining)

    def log_size(self):
        with self.condition:
            return len(self.log_lines)

    def call(self, method, *arguments):
        """Calls libpurple's D-Bus method with (type, value) arguments; returns
        its first value, as a string, or None."""
        command = ["dbus-send", "--session", "--print-reply", "--reply-timeout=5000", f"--dest={DBUS_DESTINATION}",
                   DBUS_OBJECT, f"{DBUS_INTERFACE}.{method}"] + [f"{kind}:{value}" for kind, value in arguments]
        result = subprocess.run(command, env=self.environment, capture_output=True, text=True, timeout=WAIT)
        if result.returncode != 0:
            raise Failure(f"D-Bus {method}: {result.stderr.strip()}")
        match = re.search(r'^\s+\w+ (?:"(.*)"|(\S+))$', result.stdout, re.M)
        return None if match is None else (match.group(1) if match.group(1) is not None else match.group(2))

    def call_values(self, method, *arguments):
        """Calls libpurple's D-Bus method; returns every value of its reply
        (the items of an array), each as a string."""
        command = ["dbus-send", "--session", "--print-reply", "--reply-timeout=5000", f"--dest={DBUS_DESTINATION}",
                   DBUS_OBJECT, f"{DBUS_INTERFACE}.{method}"] + [f"{kind}:{value}" for kind, value in arguments]
        result = subprocess.run(command, env=self.environment, capture_output=True, text=True, timeout=WAIT)
        if result.returncode != 0:
            raise Failure(f"D-Bus {method}: {result.stderr.strip()}")
        return [m.group(1) if m.group(1) is not None else m.group(2)
                for m in re.finditer(r'^\s+(?:int32|uint32|string|boolean) (?:"(.*)"|(\S+))$', result.stdout, re.M)]

    def wait_for_call(self, method, *arguments, timeout=WAIT):
        """Calls `method` once Pidgin answers on the bus."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                return self.call(method, *arguments)
            except Failure:
                if time.monotonic() > deadline or self.pidgin.poll() is not None:
                    raise
                time.sleep(0.1)

    def xdotool(self, *arguments):
        result = subprocess.run(["xdotool", *map(str, arguments)], env=self.environment, capture_output=True,
                                text=True, timeout=WAIT)
        if result.returncode != 0:
            raise Failure(f"xdotool {' '.join(map(str, arguments))}: {result.stderr.strip()}")
        return result.stdout

    def visible_windows(self, *criteria):
        """The ids of the mapped windows that match xdotool's search `criteria`
        (it fails when there are none)."""
        result = subprocess.run(["xdotool", "search", "--onlyvisible", *criteria], env=self.environment,
                                capture_output=True, text=True, timeout=WAIT)
        return result.stdout.split()

    def wait_for_windows(self, what, test, *criteria):
        """The visible windows matching `criteria` once `test` holds of them."""
        deadline = time.monotonic() + WAIT
        while True:
            found = self.visible_windows(*criteria)
            if test(found):
                return found
            if time.monotonic() > deadline:
                raise Failure(f"no {what} within {WAIT:.0f} s")
            time.sleep(0.05)

    def window_geometry(self, name):
        """The position and size of the visible window whose title is `name`."""
        found = self.wait_for_windows(f"window {name!r}", bool, "--name", f"^{re.escape(name)}$")
        geometry = self.xdotool("getwindowgeometry", "--shell", found[-1])
        values = dict(line.split("=", 1) for line in geometry.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def screenshot(self, name):
        path = os.path.join(self.work, name)
        subprocess.run(["import", "-window", "root", path], env=self.environment, check=True, timeout=WAIT,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    def stop(self):
        """Quits Pidgin (through D-Bus, so that it saves and exits cleanly),
        then the bus and the display; returns Pidgin's exit status."""
        if self.pidgin is not None and self.pidgin.poll() is None:
            try:
                self.call("PurpleCoreQuit")
            except (Failure, subprocess.TimeoutExpired):
                pass
            try:
                self.pidgin.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                pass
        for name, process, log in reversed(self.processes):
            stop_process(process, name)
            log.close()
        self.processes = []
        if self.reader is not None:
            self.reader.join(timeout=WAIT)
            self.transcript.close()
            self.reader = None
        return None if self.pidgin is None else self.pidgin.returncode
