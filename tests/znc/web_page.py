"""The module's page in ZNC's web interface: over plain HTTP, that it shows
nothing without a login nor to another user, and refuses a form with a
wrong CSRF token; and in headless Chromium (only in the run's own network
namespace), driven through its DevTools protocol on a pipe, that the owner
logs in, sees the table, changes a setting and sees it take effect over
IRC. The page's screenshot is kept as page.png in the work folder."""

import base64
import fcntl
import http.cookiejar
import json
import os
import select
import subprocess
import time
import urllib.error
import urllib.parse
import urllib.request

from processes import end_with_this_script, stop_process
from suite import Failure

import znc_server

WAIT = 15.0
PAGE = "/mods/network/t/zorvek/"
TABLE_ID = 'id="zorvek-targets"'


def traces(args):
    return [os.path.join(args.work, "chromium.strace")] if args.chromium else []


class Http:
    """Requests to ZNC with a cookie jar of their own: one session."""

    def __init__(self, port, user=None):
        self.base = f"http://127.0.0.1:{port}"
        self.user = user
        handlers = [urllib.request.HTTPCookieProcessor(http.cookiejar.CookieJar()),
                    urllib.request.ProxyHandler({})]  # never a proxy from the environment
        self.opener = urllib.request.build_opener(*handlers)

    def log_in(self, user):
        """Logs in through ZNC's login form, as a browser does: the session is the cookie's."""
        self.request("/login", {"user": user, "pass": znc_server.PASSWORD, "submitted": "1"})
        return self

    def request(self, path, form=None):
        """(status, body) of a GET, or of a POST of `form`."""
        data = urllib.parse.urlencode(form).encode() if form is not None else None
        request = urllib.request.Request(self.base + path, data=data)
        if self.user is not None:
            credentials = base64.b64encode(f"{self.user}:{znc_server.PASSWORD}".encode()).decode()
            request.add_header("Authorization", "Basic " + credentials)
        try:
            with self.opener.open(request, timeout=WAIT) as response:
                return response.status, response.read().decode("utf-8", "replace")
        except urllib.error.HTTPError as error:
            return error.code, error.read().decode("utf-8", "replace")


def csrf_token(body):
    marker = 'name="_CSRF_Check" value="'
    start = body.find(marker)
    if start < 0:
        raise Failure("the page has no CSRF token")
    start += len(marker)
    return body[start:body.index('"', start)]


class Chromium:
    """Headless Chromium driven through --remote-debugging-pipe: commands
    on its fd 3, answers and events on its fd 4, each a JSON text ended by
    a NUL byte."""

    def __init__(self, work, trace, home_root):
        """`home_root`: a folder the unprivileged user can reach, for Chromium's home."""
        home = os.path.join(home_root, "chromium")
        os.makedirs(home, exist_ok=True)
        command_read, self.command_write = os.pipe()
        self.answer_read, answer_write = os.pipe()
        # Out of the way of 3 and 4, which the child's copies take.
        command_read_high = fcntl.fcntl(command_read, fcntl.F_DUPFD, 100)
        answer_write_high = fcntl.fcntl(answer_write, fcntl.F_DUPFD, 100)
        os.close(command_read)
        os.close(answer_write)
        command = ["chromium", "--headless=new", "--remote-debugging-pipe", f"--user-data-dir={home}/profile",
                   "--no-sandbox", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--disable-default-apps", "--disable-extensions",
                   # No name is looked up: the page is on 127.0.0.1.
                   "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1", "--window-size=1000,700", "about:blank"]
        if os.getuid() == 0:
            user = znc_server.unprivileged_user()
            for root, folders, files in os.walk(home):
                for entry in [root] + [os.path.join(root, name) for name in folders + files]:
                    os.chown(entry, user.pw_uid, user.pw_gid)
            command = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups", "--"] + command
        command = ["strace", "-f", "-qq", "-e", "trace=connect,sendto,sendmsg", "-o", trace] + command

        def child():
            os.dup2(command_read_high, 3)
            os.dup2(answer_write_high, 4)
            end_with_this_script()

        self.log = open(os.path.join(work, "chromium.log"), "ab")
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT,
                                        env=dict(os.environ, HOME=home), pass_fds=(3, 4), preexec_fn=child)
        os.close(command_read_high)
        os.close(answer_write_high)
        self.buffer = b""
        self.pending = []  # messages read but not yet asked for
        self.next_id = 0
        self.session = None

    def send(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session is not None:
            message["sessionId"] = self.session
        os.write(self.command_write, json.dumps(message).encode() + b"\0")
        return self.next_id

    def read(self, matches, what):
        deadline = time.monotonic() + WAIT
        while True:
            for index, message in enumerate(self.pending):
                if matches(message):
                    return self.pending.pop(index)
            remaining = deadline - time.monotonic()
            if remaining <= 0 or self.process.poll() is not None:
                raise Failure(f"Chromium: no {what} within {WAIT:.0f} s (exit {self.process.poll()})")
            ready, _, _ = select.select([self.answer_read], [], [], remaining)
            if ready:
                chunk = os.read(self.answer_read, 1 << 20)
                if not chunk:
                    raise Failure("Chromium closed its pipe")
                self.buffer += chunk
                *texts, self.buffer = self.buffer.split(b"\0")
                self.pending += [json.loads(text) for text in texts]

    def call(self, method, params=None, session=True):
        number = self.send(method, params, session)
        answer = self.read(lambda message: message.get("id") == number, f"answer to {method}")
        if "error" in answer:
            raise Failure(f"Chromium: {method}: {answer['error']}")
        return answer.get("result", {})

    def open_page(self):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.call("Page.enable")

    def loaded(self, action, what):
        """Runs `action` (which starts a navigation) and waits until the page loaded."""
        self.pending = [m for m in self.pending if m.get("method") != "Page.loadEventFired"]
        action()
        self.read(lambda message: message.get("method") == "Page.loadEventFired", f"page load after {what}")

    def navigate(self, url):
        self.loaded(lambda: self.call("Page.navigate", {"url": url}), url)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise Failure(f"Chromium: {expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    def stop(self):
        try:
            self.send("Browser.close", session=False)
            self.process.wait(timeout=WAIT)
        except (OSError, subprocess.TimeoutExpired):
            pass
        stop_process(self.process, "chromium")
        os.close(self.command_write)
        os.close(self.answer_read)
        self.log.close()


def cases(suite, args, znc, desktop, friend, wire_of, typed):
    def over_http():
        status, body = Http(znc.port).request(PAGE)
        if TABLE_ID in body or 'name="pass"' not in body:
            raise Failure(f"without a login the page answered {status} with no login form, or its table")
        # Another user of the same ZNC is shown nothing of alice's network.
        status, body = Http(znc.port, "mallory").request(PAGE)
        if TABLE_ID in body or "bob" in body:
            raise Failure(f"another user was shown the page ({status})")
        expected = ["Output translation is: To Zorvek (assume from English)",
                    "Use an argument with this command to set the translation method."]
        for how, owner in (("logged in", Http(znc.port).log_in("alice")), ("with HTTP Basic", Http(znc.port, "alice"))):
            status, body = owner.request(PAGE)
            if status != 200 or TABLE_ID not in body or "<td class=\"target\">bob</td>" not in body:
                raise Failure(f"the owner's page {how} ({status}) has no table with bob:\n{body[-2000:]}")
            if "user_zorvek is loaded from" not in body:
                raise Failure("the page does not say where the module is loaded from")
            token = csrf_token(body)
            form = {"target": "bob", "in": "0", "out": "0", "_CSRF_Check": token[::-1] + "x"}
            status, body = owner.request(PAGE, form)
            if desktop.command("*zorvek", "out bob") != expected:
                raise Failure(f"a form with a wrong CSRF token changed the setting ({how})")
            if "token" not in body and "CSRF" not in body:
                raise Failure(f"a form with a wrong CSRF token was not told so ({how}, {status})")
        # A channel's name is text on the page, never markup.
        owner = Http(znc.port).log_in("alice")
        token = csrf_token(owner.request(PAGE)[1])
        status, body = owner.request(PAGE, {"target": "#<b>x</b>", "in": "1", "out": "0", "_CSRF_Check": token})
        status, body = owner.request(PAGE)
        if "<b>x</b>" in body or "#&lt;b&gt;x&lt;/b&gt;" not in body:
            raise Failure(f"the channel #<b>x</b> on the page ({status}): {body[body.find(TABLE_ID):][:1500]}")
        if desktop.command("*zorvek", "clear #<b>x</b>") != [
                "Both settings of #<b>x</b> are None: sent as typed, shown as received."]:
            raise Failure("the channel set on the page has no settings to clear")
        # A field that is not exactly a state is refused, as in a command: nothing changes.
        for bad in ("abc", "on", "2x", "0x2", "1 2", ""):
            status, body = owner.request(PAGE, {"target": "bob", "in": "0", "out": bad, "_CSRF_Check": token})
            if "Nothing was changed" not in body:
                raise Failure(f"the page took {bad!r} for a state ({status})")
            if desktop.command("*zorvek", "out bob") != expected:
                raise Failure(f"the page's field {bad!r} changed the setting")
        # A name no target can have is refused, and stored nowhere.
        status, body = owner.request(PAGE, {"target": "two words", "in": "1", "out": "2", "_CSRF_Check": token})
        if "Name a nick or a channel." not in body:
            raise Failure(f"a bad target name was not refused ({status})")

    suite.case("the page: nothing without a login or for another user; a wrong CSRF token is refused; names are text",
               over_http)

    if not args.chromium:
        return

    def in_chromium():
        browser = Chromium(args.work, traces(args)[0], args.home_root)
        try:
            browser.open_page()
            base = f"http://127.0.0.1:{znc.port}"
            browser.navigate(base + "/")
            browser.loaded(lambda: browser.evaluate(
                f"document.querySelector('input[name=user]').value = 'alice';"
                f"document.querySelector('input[name=pass]').value = '{znc_server.PASSWORD}';"
                "document.querySelector('input[name=user]').form.submit(); true"), "logging in")
            browser.navigate(base + PAGE)
            rows = browser.evaluate("Array.from(document.querySelectorAll('#zorvek-targets tbody tr'))"
                                    ".map(row => Array.from(row.cells).map(cell => cell.innerText.trim()))")
            if rows is None or ["bob", "To English (assume from Zorvek)", "To Zorvek (assume from English)"] not in rows:
                raise Failure(f"the table in Chromium: {rows}")
            # Bob's messages to be sent as typed, from the page.
            browser.loaded(lambda: browser.evaluate(
                "document.querySelector('input[name=target]').value = 'Bob';"
                "document.querySelector('select[name=in]').value = '1';"
                "document.querySelector('select[name=out]').value = '0';"
                "document.getElementById('zorvek-change').submit(); true"), "the change")
            rows = browser.evaluate("Array.from(document.querySelectorAll('#zorvek-targets tbody tr'))"
                                    ".map(row => Array.from(row.cells).map(cell => cell.innerText.trim()))")
            if ["bob", "To English (assume from Zorvek)", "None"] not in rows:
                raise Failure(f"the table after the change: {rows}")
            browser.screenshot(os.path.join(args.work, "page.png"))
            desktop.send(f"PRIVMSG bob :{typed}")
            if friend.next_message("the line after the change", sender="alice")[3] != typed:
                raise Failure("the line after the change on the page was not sent as typed")
            if desktop.command("*zorvek", "out bob 2") != ["Translation output set to: To Zorvek (assume from English)"]:
                raise Failure("out bob 2 after the page")
        finally:
            browser.stop()

    suite.case("the page in Chromium: log in, see the table, change a setting, see it over IRC", in_chromium)
