"""An ngircd IRC server on 127.0.0.1, on a free port, with a configuration
of its own in the driver's work folder: no DNS or ident look-ups, no PAM, no
flood penalties, and no file of the system's read."""

import grp
import os
import pwd
import shutil
import subprocess

from processes import end_with_this_script, free_port, stop_process, wait_listening

CONFIG = """[Global]
\tName = irc.zorvek.test
\tInfo = Zorvek test server
\tListen = 127.0.0.1
\tPorts = {port}
\tMotdPhrase = Zorvek test server
\tAdminInfo1 = Zorvek tests
\tAdminInfo2 = loopback only
\tAdminEMail = nobody@127.0.0.1
\tPidFile = {folder}/ngircd.pid
\tServerUID = {uid}
\tServerGID = {gid}
[Limits]
\tMaxPenaltyTime = 0
\tMaxNickLength = 30
\tPingTimeout = 300
\tPongTimeout = 60
\tMaxConnectionsIP = 0
[Options]
\tDNS = no
\tIdent = no
\tPAM = no
\tIncludeDir = {folder}/conf.d
[SSL]
"""


def installed():
    return shutil.which("ngircd") is not None


class NgircdServer:
    """Started by the constructor, stopped by stop(); `port` is where it listens."""

    def __init__(self, work):
        self.folder = os.path.abspath(os.path.join(work, "ngircd"))
        os.makedirs(os.path.join(self.folder, "conf.d"), exist_ok=True)
        uid, gid = os.getuid(), os.getgid()
        if uid == 0:
            # As root ngircd gives up its rights for nobody's, who must still
            # write its pid file there.
            uid, gid = pwd.getpwnam("nobody").pw_uid, grp.getgrnam("nogroup").gr_gid
            os.chown(self.folder, uid, gid)
        self.process = None
        for _attempt in range(3):  # another program may take the free port first
            port = free_port()
            config = os.path.join(self.folder, "ngircd.conf")
            with open(config, "w") as out:
                out.write(CONFIG.format(port=port, folder=self.folder, uid=uid, gid=gid))
            self.log = open(os.path.join(self.folder, "log.txt"), "w")
            # -n: no fork, so the process started here is the server itself,
            # also when it gives up root for nobody.
            self.process = subprocess.Popen(["ngircd", "-n", "-f", config], stdout=self.log,
                                            stderr=subprocess.STDOUT, preexec_fn=end_with_this_script)
            if wait_listening(port, self.process):
                self.port = port
                return
            stop_process(self.process, "ngircd")
            self.log.close()
        raise RuntimeError("ngircd did not start; see " + self.folder)

    def stop(self):
        stop_process(self.process, "ngircd")
        self.log.close()
