"""A ZNC of the test's own: a data folder with its configuration, the zorvek
module installed as one user installs it (modules/zorvek.so, its data
folder modules/zorvek/ with user_zorvek.so and the page's template), and a
listener on 127.0.0.1 only. As root it runs as an unprivileged user
(setpriv), since ZNC started as root waits 30 s first; its data folder is
that user's, in a folder of the run's own that the user can reach (the
build folder may lie under a home only root can enter)."""

import hashlib
import os
import pwd
import shutil
import signal
import subprocess

from processes import WAIT, end_with_this_script, free_port, stop_process, wait_listening

PASSWORD = "zorvek-test-password"
SALT = "zorvek-test-salt"

USER = """<User {name}>
\tAdmin = {admin}
\tNick = {name}
\tAltNick = {name}_
\tIdent = {name}
\tRealName = {name}
\tMaxNetworks = 10
\tAutoClearChanBuffer = false
\tAutoClearQueryBuffer = false
\tChanBufferSize = 500
\tQueryBufferSize = 500
\t<Pass password>
\t\tMethod = sha256
\t\tHash = {hash}
\t\tSalt = {salt}
\t</Pass>
{networks}</User>
"""

NETWORK = """\t<Network {name}>
\t\tNick = {nick}
\t\tAltNick = {nick}_
{flood}\t\tLoadModule = zorvek{argument}
\t\tServer = 127.0.0.1 {port}
{channels}\t</Network>
"""

CONFIG = """Version = 1.8.2
ConnectDelay = 0
ServerThrottle = 0
<Listener listener>
\tAllowIRC = true
\tAllowWeb = true
\tHost = 127.0.0.1
\tIPv4 = true
\tIPv6 = false
\tPort = {port}
\tSSL = false
</Listener>
LoadModule = webadmin
{users}"""


def unprivileged_user():
    """The user ZNC runs as when the test runs as root: nobody."""
    return pwd.getpwnam("nobody")


class Network:
    """`flood_protected`: ZNC paces what goes to the server (a burst, then a
    queue sent on a timer); otherwise every line goes at once."""

    def __init__(self, name, nick, argument="", channels=(), flood_protected=False, port=None):
        """`port`: the IRC server's, when not the one all networks use."""
        self.name, self.nick, self.argument, self.channels = name, nick, argument, channels
        self.flood_protected = flood_protected
        self.port = port


class Znc:
    """A ZNC process over its data folder, which outlives it: start() again
    finds the settings the last run stored."""

    def __init__(self, work, home, znc_module, module, template_dir, irc_port, users, trace=None, name="znc",
                 admins=(), environment=None):
        """`users` maps a user's name to its Networks, `admins` names the
        admins among them; `trace` names an strace log; `module` (none: left
        out) goes into the module's data folder. The data folder is made in
        `home`, the log in `work`. `environment`: more variables for ZNC."""
        self.name = name
        self.folder = os.path.abspath(os.path.join(home, name))
        self.environment = dict(environment or {})
        self.trace = trace
        self.process = None
        self.port = free_port()
        modules = os.path.join(self.folder, "modules")
        data = os.path.join(modules, "zorvek")
        os.makedirs(os.path.join(self.folder, "configs"), exist_ok=True)
        shutil.copytree(template_dir, os.path.join(data, "tmpl"), dirs_exist_ok=True)
        shutil.copy(znc_module, os.path.join(modules, "zorvek.so"))
        if module is not None:
            shutil.copy(module, os.path.join(data, "user_zorvek.so"))
        password_hash = hashlib.sha256((PASSWORD + SALT).encode()).hexdigest()
        text = ""
        for name, networks in users.items():
            blocks = ""
            for network in networks:
                channels = "".join(f"\t\t<Chan {channel}>\n\t\t</Chan>\n" for channel in network.channels)
                argument = f" {network.argument}" if network.argument else ""
                # Protected: a burst of 4 lines, then one every 0.4 s (ZNC protects
                # nothing at a rate under 0.3 s).
                flood = "\t\tFloodBurst = 4\n\t\tFloodRate = 0.4\n" if network.flood_protected else "\t\tFloodRate = -1\n"
                blocks += NETWORK.format(name=network.name, nick=network.nick, argument=argument,
                                         port=network.port or irc_port, channels=channels, flood=flood)
            text += USER.format(name=name, admin="true" if name in admins else "false", hash=password_hash,
                                salt=SALT, networks=blocks)
        with open(os.path.join(self.folder, "configs", "znc.conf"), "w") as out:
            out.write(CONFIG.format(port=self.port, users=text))
        self.run_as = None
        if os.getuid() == 0:
            self.run_as = unprivileged_user()
            self.give_away(self.folder)
        self.log = open(os.path.join(work, f"{self.name}.log"), "ab")

    def give_away(self, path):
        """Makes `path` and all under it the files of the user ZNC runs as."""
        if self.run_as is None:
            return
        for root, folders, files in os.walk(path):
            for entry in [root] + [os.path.join(root, name) for name in folders + files]:
                os.chown(entry, self.run_as.pw_uid, self.run_as.pw_gid)

    def module_data(self):
        return os.path.join(self.folder, "modules", "zorvek")

    def start(self):
        command = ["znc", "--foreground", "--datadir", self.folder]
        if self.run_as is not None:
            command = ["setpriv", f"--reuid={self.run_as.pw_uid}", f"--regid={self.run_as.pw_gid}",
                       "--clear-groups", "--"] + command
        if self.trace is not None:
            command = ["strace", "-f", "-qq", "-e", "trace=connect,sendto,sendmsg", "-o", self.trace + ".part"] + command
        environment = dict(os.environ, HOME=self.folder, **self.environment)
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT,
                                        env=environment, preexec_fn=end_with_this_script)
        if not wait_listening(self.port, self.process):
            raise RuntimeError(f"ZNC did not start; see znc.log (exit {self.process.poll()})")

    def pid(self):
        """The id of the ZNC process itself, under strace if traced."""
        if self.trace is None:
            return self.process.pid
        children = open(f"/proc/{self.process.pid}/task/{self.process.pid}/children").read().split()
        return int(children[0])

    def memory_kib(self):
        """ZNC's resident memory, from /proc."""
        with open(f"/proc/{self.pid()}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise RuntimeError("no VmRSS")

    def running(self):
        return self.process is not None and self.process.poll() is None

    def stop(self):
        if self.process is None:
            return
        if self.trace is not None and self.process.poll() is None:
            # ZNC itself is asked to stop, so that it ends as it would
            # untraced; strace ends with it.
            try:
                os.kill(self.pid(), signal.SIGTERM)
                self.process.wait(timeout=WAIT)
            except (OSError, IndexError, subprocess.TimeoutExpired):
                pass
        stop_process(self.process, "znc")
        self.process = None
        if self.trace is not None and os.path.exists(self.trace + ".part"):
            # Each run's trace is kept, one after the other.
            with open(self.trace, "a") as out, open(self.trace + ".part") as part:
                out.write(part.read())
            os.remove(self.trace + ".part")
