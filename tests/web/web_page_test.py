#!/usr/bin/env python3
"""The web build played in headless Chromium and compared with the headless player on Linux.

Serves the web build folder on 127.0.0.1, opens the page with the URL form of the headless flags,
takes the state file and the screenshot the page posts back, and compares them with a run of
`zanplayer --headless` on the same input script: the sample game's playthrough for its first frames,
then a save made in the page and, after the browser has been closed and started again on the same
profile, the save continued from the title. Exits 77 (a skip) only when the web build is missing.
"""

import argparse
import http.server
import json
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

# The modules beside it are imported without writing bytecode into the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import pngpixels  # noqa: E402

SKIP = 77
# A posted state file or screenshot larger than this is refused (the real ones are a few kB).
MAX_POST_BYTES = 16 * 1024 * 1024


class Failure(Exception):
    pass


def log(text):
    print(text, flush=True)


# ---------------------------------------------------------------------------------------------
# The web server: the build folder read-only, the input scripts by name, and the page's posts.


class Outbox:
    """Where the page may post (path to file) and what it has posted, with a condition to wait on."""

    def __init__(self, folder):
        self.folder = folder
        self.expected = {}
        self.received = {}
        self.refused = []
        self.condition = threading.Condition()

    def expect(self, targets):
        with self.condition:
            self.expected = dict(targets)
            self.received = {}
            self.refused = []
            # When the page fetched its input script and posted its state: the run itself lies between.
            self.input_fetched = None
            self.state_posted = None

    def wait(self, deadline, keep_going):
        """True once every expected post has arrived; False at the deadline or when keep_going() fails."""
        with self.condition:
            while set(self.received) != set(self.expected):
                left = deadline - time.monotonic()
                if left <= 0 or not keep_going():
                    return False
                self.condition.wait(min(left, 0.5))
            return True


def make_handler(web_dir, scripts, outbox):
    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = {
            **http.server.SimpleHTTPRequestHandler.extensions_map,
            ".wasm": "application/wasm",
            ".js": "text/javascript",
            ".data": "application/octet-stream",
            ".input": "text/plain",
        }

        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=str(web_dir), **kwargs)

        def log_message(self, format, *args):
            pass

        def end_headers(self):
            # Every load fetches the files afresh; a cached page must not stand in for a new build.
            self.send_header("Cache-Control", "no-store")
            super().end_headers()

        def do_GET(self):
            path = urllib.parse.urlsplit(self.path).path
            if path.startswith("/test-input/"):
                script = scripts.get(path[len("/test-input/") :])
                if script is None:
                    self.send_error(404)
                    return
                body = script.read_bytes()
                with outbox.condition:
                    outbox.input_fetched = outbox.input_fetched or time.monotonic()
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return
            super().do_GET()

        def do_POST(self):
            path = urllib.parse.urlsplit(self.path).path
            target = outbox.expected.get(path)
            length = self.headers.get("Content-Length")
            if target is None or length is None or not length.isdigit() or int(length) > MAX_POST_BYTES:
                with outbox.condition:
                    outbox.refused.append(f"POST {self.path} (Content-Length {length})")
                self.send_error(404 if target is None else 413)
                return
            body = self.rfile.read(int(length))
            # Created exclusively, never through a link: a second post to the same path is refused.
            try:
                fd = os.open(target, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW, 0o600)
            except FileExistsError:
                with outbox.condition:
                    outbox.refused.append(f"POST {self.path} a second time")
                self.send_error(409)
                return
            with os.fdopen(fd, "wb") as file:
                file.write(body)
            # Recorded before the answer, so a page that sets its title once its posts have been
            # answered is never seen done before its files are.
            with outbox.condition:
                outbox.received[path] = target
                if target.name == "state.json":
                    outbox.state_posted = time.monotonic()
                outbox.condition.notify_all()
            self.send_response(204)
            self.end_headers()

    return Handler


# ---------------------------------------------------------------------------------------------
# Chromium: one process per page load, in its own session, killed with everything it started.


def processes_of(session, marker):
    """Processes in `session` or whose command line holds `marker` (the run's own profile), each as
    (process ID, whether it has ended and waits to be reaped)."""
    found = []
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit() or int(entry.name) == os.getpid():
            continue
        try:
            # The fields after the command name: state, parent, process group, session.
            fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
            command = (entry / "cmdline").read_bytes()
        except (OSError, IndexError):
            continue
        if int(fields[3]) == session or marker.encode() in command:
            found.append((int(entry.name), fields[0] == "Z"))
    return found


# Waits for the end of the test: a test that ended by itself says so through the pipe and has removed
# its folder; one that was killed closes the pipe unsaid, and the janitor removes the folder.
JANITOR = """import os, shutil, sys, time
if not sys.stdin.buffer.read():
    time.sleep(1)
    shutil.rmtree(os.environ["ZAN_WEBTEST_SCRATCH"], True)
"""


def start_janitor(folder):
    """Has `folder` removed once this process has ended, however it ends: a CTest timeout kills the
    test and its children with SIGKILL, so the janitor is detached from it (and started before this
    process becomes a subreaper, which would adopt it again). Returns the pipe end to keep open."""
    read_end, write_end = os.pipe()
    pid = os.fork()
    if pid == 0:
        try:
            os.close(write_end)
            if os.fork() == 0:
                os.setsid()
                os.dup2(read_end, 0)
                null = os.open(os.devnull, os.O_WRONLY)
                os.dup2(null, 1)
                os.dup2(null, 2)
                os.execve(sys.executable, [sys.executable, "-c", JANITOR],
                          dict(os.environ, ZAN_WEBTEST_SCRATCH=str(folder)))
        finally:
            os._exit(0)
    os.close(read_end)
    os.waitpid(pid, 0)
    return write_end


def become_subreaper():
    """Makes this process the parent of chromium's orphaned helpers, so that it can reap them."""
    try:
        import ctypes

        ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
    except (OSError, AttributeError):
        pass


def reap_orphans(keep):
    """Reaps this process's ended children but `keep`, which stays unreaped."""
    me = str(os.getpid())
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit() or int(entry.name) == keep:
            continue
        try:
            fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if fields[1] == me and fields[0] == "Z":
            try:
                os.waitpid(int(entry.name), os.WNOHANG)
            except ChildProcessError:
                pass


def leader_ended(pid):
    """Whether the child `pid` has ended, without reaping it."""
    try:
        return os.waitid(os.P_PID, pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None
    except ChildProcessError:
        return True


class Browser:
    def __init__(self, chromium, profile, home, tmp, log_path):
        self.chromium = chromium
        self.profile = profile
        self.home = home
        # Chromium's own temporary files (the profile's lock socket), which it leaves behind.
        self.tmp = tmp
        self.log_path = log_path
        self.process = None

    def start(self, url):
        (self.profile / "DevToolsActivePort").unlink(missing_ok=True)
        command = [
            self.chromium,
            "--headless=new",
            # A root user has no sandbox in a container; the page is our own, from 127.0.0.1.
            "--no-sandbox",
            f"--user-data-dir={self.profile}",
            "--remote-debugging-address=127.0.0.1",
            "--remote-debugging-port=0",
            "--enable-logging=stderr",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--disable-extensions",
            "--password-store=basic",
            "--mute-audio",
            "--disable-background-timer-throttling",
            "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows",
            url,
        ]
        # Killed with this script when it dies without cleaning up (a CTest timeout's SIGKILL).
        if shutil.which("setpriv"):
            command = ["setpriv", "--pdeathsig", "KILL", "--"] + command
        env = dict(os.environ)
        env.update(HOME=str(self.home), XDG_CONFIG_HOME=str(self.home / ".config"),
                   XDG_CACHE_HOME=str(self.home / ".cache"), XDG_DATA_HOME=str(self.home / ".local/share"),
                   TMPDIR=str(self.tmp))
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        output = open(self.log_path, "ab")
        try:
            self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=output, stderr=output,
                                            env=env, start_new_session=True)
        finally:
            output.close()

    def alive(self):
        # Asked without reaping: the leader stays unreaped until stop() (see there).
        return self.process is not None and self.process.returncode is None and not leader_ended(self.process.pid)

    def exit_status(self):
        """How the ended browser ended, read without reaping it."""
        try:
            info = os.waitid(os.P_PID, self.process.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT)
        except ChildProcessError:
            return self.process.returncode
        return None if info is None else info.si_status

    def devtools_port(self):
        try:
            return int((self.profile / "DevToolsActivePort").read_text().split()[0])
        except (OSError, ValueError, IndexError):
            return None

    def page_title(self, url):
        """The title of the tab showing `url`, or None while the browser cannot say."""
        port = self.devtools_port()
        if port is None:
            return None
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=5) as answer:
                targets = json.load(answer)
        except (OSError, ValueError):
            return None
        for target in targets:
            if target.get("type") == "page" and target.get("url", "").startswith(url.split("?")[0]):
                return target.get("title", "")
        return None

    def stop(self):
        """Closes the browser (its profile written out), then kills whatever of it is left."""
        if self.process is None:
            return
        leader = self.process.pid
        # The leader is reaped last: while it is unreaped its process ID, which is also its group's and
        # its session's, cannot be given to another process, so the signals below reach only its own.
        if self.process.returncode is None:
            if not leader_ended(leader):
                self.process.terminate()
            deadline = time.monotonic() + 15
            while not leader_ended(leader) and time.monotonic() < deadline:
                time.sleep(0.05)
            try:
                os.killpg(leader, signal.SIGKILL)
            except ProcessLookupError:
                pass
            # Whatever chromium started stays in its session or names the profile on its command line;
            # the helpers it orphaned are this process's children (it is their subreaper) and are reaped.
            for _ in range(100):
                reap_orphans(leader)
                left = [(pid, ended) for pid, ended in processes_of(leader, str(self.profile)) if pid != leader]
                if not left:
                    break
                for pid, ended in left:
                    if not ended:
                        try:
                            os.kill(pid, signal.SIGKILL)
                        except ProcessLookupError:
                            pass
                time.sleep(0.05)
            else:
                running = [pid for pid, ended in left if not ended]
                if running:
                    raise Failure(f"chromium processes {running} are still running")
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure(f"chromium (process {leader}) does not end")
        self.process = None

    def log_tail(self, lines=40):
        try:
            text = self.log_path.read_text(errors="replace").splitlines()
        except OSError:
            return ""
        # The page's console lines first: they say why a page stopped.
        console = [line for line in text if ":CONSOLE" in line or "Uncaught" in line]
        return "\n".join((console or text)[-lines:])


# ---------------------------------------------------------------------------------------------
# One run on each side.


class Harness:
    def __init__(self, args, scratch):
        self.args = args
        self.scratch = scratch
        self.home = scratch / "home"
        self.home.mkdir()
        self.profile = scratch / "chromium-profile"
        self.profile.mkdir()
        self.outbox = Outbox(scratch / "posted")
        self.outbox.folder.mkdir()
        self.scripts = {}
        self.server = None
        # A socket path must stay within 107 bytes: a deep temporary folder puts chromium's own in /tmp.
        short = scratch / "t"
        if len(str(short)) < 50:
            self.chromium_tmp = short
        else:
            self.chromium_tmp = pathlib.Path(tempfile.mkdtemp(prefix="zan-", dir="/tmp"))
        self.chromium_tmp.mkdir(exist_ok=True)
        self.browser = Browser(args.chromium, self.profile, self.home, self.chromium_tmp, scratch / "chromium.log")
        self.failures = []

    def serve(self):
        handler = make_handler(self.args.web_dir, self.scripts, self.outbox)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.server.daemon_threads = True
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.origin = f"http://127.0.0.1:{self.server.server_address[1]}"

    def close(self):
        try:
            self.browser.stop()
        finally:
            if self.server is not None:
                self.server.shutdown()
                self.server.server_close()
            shutil.rmtree(self.chromium_tmp, ignore_errors=True)

    def linux_run(self, name, script, frames, game):
        out = self.scratch / "linux" / name
        out.mkdir(parents=True)
        command = [
            str(self.args.player), "--headless", "--seed", str(self.args.seed), "--frames", str(frames),
            "--input", str(script), "--state-out", str(out / "state.json"),
            "--screenshot", f"{frames}:{out / 'screenshot.png'}", "--game", str(game),
        ]
        env = dict(os.environ, HOME=str(self.home), XDG_CONFIG_HOME=str(self.home / ".config"),
                   XDG_DATA_HOME=str(self.home / ".local/share"), SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        done = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=self.args.timeout)
        if done.returncode != 0:
            raise Failure(f"the Linux run of {script.name} failed ({done.returncode}): {done.stderr.strip()}")
        return out / "state.json", out / "screenshot.png"

    def page_run(self, name, script, frames):
        """Loads the page in a fresh browser process on the shared profile; returns the posted files."""
        self.scripts[script.name] = script
        state_path, picture_path = f"/test-output/{name}/state.json", f"/test-output/{name}/screenshot.png"
        folder = self.outbox.folder / name
        folder.mkdir()
        self.outbox.expect({state_path: folder / "state.json", picture_path: folder / "screenshot.png"})
        query = "&".join([
            "headless", f"frames={frames}", f"seed={self.args.seed}",
            "input=" + urllib.parse.quote(f"test-input/{script.name}", safe="/"),
            "state-out=" + urllib.parse.quote(state_path.lstrip("/"), safe="/"),
            "screenshot-out=" + urllib.parse.quote(picture_path.lstrip("/"), safe="/"),
        ])
        url = f"{self.origin}/zanplayer.html?{query}"
        log(f"[ page ] {name}: {url}")
        started = time.monotonic()
        self.browser.start(url)
        try:
            deadline = started + self.args.timeout
            title = None
            # The page sets its title once both posts have completed, or when the player stopped.
            while True:
                posted = self.outbox.wait(min(deadline, time.monotonic() + 0.2), self.browser.alive)
                title = self.browser.page_title(url) if self.browser.alive() else title
                # A page that says it is done has posted all it will: waiting on would only delay the failure.
                if title == "zanplayer: done" or (title or "").startswith("zanplayer: error"):
                    break
                if time.monotonic() >= deadline or not self.browser.alive():
                    break
            elapsed = time.monotonic() - started
            if not self.browser.alive():
                raise Failure(f"chromium ended during the {name} load (status {self.browser.exit_status()}):\n"
                              + self.browser.log_tail())
            with self.outbox.condition:
                received = dict(self.outbox.received)
                refused = list(self.outbox.refused)
                posted = set(received) == set(self.outbox.expected)
            if (title or "").startswith("zanplayer: error"):
                state = received.get(state_path)
                detail = state.read_text(errors="replace") if state else "no state file was posted"
                raise Failure(f"the page stopped on an error in the {name} load: {title!r}\n{detail}\n"
                              + self.browser.log_tail())
            if not posted:
                when = "" if title == "zanplayer: done" else f" within {self.args.timeout:.0f} s"
                raise Failure(
                    f"the {name} load did not post its state file and screenshot{when} "
                    f"(title {title!r}; received {sorted(received) or 'nothing'}; refused {refused or 'nothing'}); "
                    "the browser's log:\n" + self.browser.log_tail())
            if title != "zanplayer: done":
                raise Failure(f"the {name} load posted its files but its title is {title!r}, not 'zanplayer: done'")
            if refused:
                raise Failure(f"the {name} load made requests the test refused: {refused}")
            run_time = None
            if self.outbox.input_fetched is not None and self.outbox.state_posted is not None:
                run_time = self.outbox.state_posted - self.outbox.input_fetched
            speed = f", {frames / run_time:.0f} frames per second from its input to its state" if run_time else ""
            log(f"[ page ] {name}: done {elapsed:.1f} s after the browser started{speed}")
        finally:
            self.browser.stop()
        return folder / "state.json", folder / "screenshot.png"

    def compare(self, name, linux, page):
        """Records every difference of the state and the picture between the two runs."""
        expected, actual = state_of(linux[0]), state_of(page[0])
        if actual is None:
            self.failures.append(f"{name}: the posted state file is not a JSON object: "
                                 f"{page[0].read_bytes()[:200]!r}")
            return
        for key in sorted(set(expected) | set(actual)):
            if key not in actual:
                self.failures.append(f"{name}: the page's state lacks {key!r}")
            elif key not in expected:
                self.failures.append(f"{name}: the page's state has {key!r}, which the Linux state lacks")
            elif expected[key] != actual[key]:
                where, want, got = first_difference(expected[key], actual[key], key)
                self.failures.append(f"{name}: {where} is {json.dumps(got)[:200]} in the page, "
                                     f"{json.dumps(want)[:200]} on Linux")
        try:
            want = pngpixels.read(linux[1])
            got = pngpixels.read(page[1])
        except pngpixels.PngError as error:
            self.failures.append(f"{name}: {error}")
            return
        if (want.width, want.height) != (got.width, got.height):
            self.failures.append(f"{name}: the page's picture is {got.width}x{got.height}, "
                                 f"{want.width}x{want.height} on Linux")
            return
        count, first = pngpixels.differences(want, got)
        if count:
            x, y = first
            self.failures.append(f"{name}: {count} pixels of the picture differ, the first at {x},{y}: "
                                 f"{got.pixel(x, y)} in the page, {want.pixel(x, y)} on Linux")

    def keep_for_review(self, name, linux, page):
        folder = self.args.artifacts / name
        folder.mkdir(parents=True, exist_ok=True)
        for side, files in (("linux", linux), ("page", page)):
            for path in files:
                if path.is_file():
                    shutil.copyfile(path, folder / f"{side}-{path.name}")
        log(f"[ note ] {name}: both runs' files are in {folder}")


def first_difference(expected, actual, where):
    """The path of the first value that differs within two JSON values, and the two values there."""
    if isinstance(expected, dict) and isinstance(actual, dict):
        for key in sorted(set(expected) | set(actual)):
            if key not in expected or key not in actual:
                return f"{where}.{key}", expected.get(key, "(none)"), actual.get(key, "(none)")
            if expected[key] != actual[key]:
                return first_difference(expected[key], actual[key], f"{where}.{key}")
    if isinstance(expected, list) and isinstance(actual, list) and len(expected) == len(actual):
        for i, (a, b) in enumerate(zip(expected, actual)):
            if a != b:
                return first_difference(a, b, f"{where}[{i}]")
    return where, expected, actual


def fresh_game(source, target):
    shutil.copytree(source, target, symlinks=True)
    return target


def state_of(path):
    """The state file's object, or None when it is not one (compare() reports that)."""
    try:
        state = json.loads(path.read_text(errors="replace"))
    except (OSError, ValueError):
        return None
    return state if isinstance(state, dict) else None


def run(args):
    page = args.web_dir / "zanplayer.html"
    if not page.is_file():
        log(f"the web build is not there: run bash scripts/web.sh (no {page})")
        return SKIP
    missing = [str(p) for p in (args.player, args.game, args.playthrough, args.save_script, args.continue_script)
               if not p.exists()]
    if missing:
        raise Failure("missing: " + ", ".join(missing))
    if args.chromium is None or shutil.which(args.chromium) is None:
        raise Failure(f"chromium ({args.chromium or 'chromium'}) is not installed: run bash scripts/setup.sh test")
    for built in sorted(args.web_dir.iterdir()):
        if built.is_file() and (built.name.startswith("zanplayer.") or built.suffix == ".data"):
            log(f"[ size ] {built.name}: {built.stat().st_size} bytes")

    scratch = pathlib.Path(tempfile.mkdtemp(prefix="zan-webtest-"))
    janitor = start_janitor(scratch)
    become_subreaper()
    harness = Harness(args, scratch)
    try:
        # The Linux runs first: the playthrough's first frames; a save, then Continue in the same game
        # folder. The continued game must stand where the save was made: not where the save run ended,
        # nor on the title (no save found), nor in a new game.
        linux_play = harness.linux_run("playthrough", args.playthrough, args.frames,
                                       fresh_game(args.game, scratch / "g1"))
        linux_game = fresh_game(args.game, scratch / "g2")
        linux_save = harness.linux_run("save", args.save_script, args.save_frames, linux_game)
        linux_continue = harness.linux_run("continue", args.continue_script, args.continue_frames, linux_game)
        saved, expected = state_of(linux_save[0]), state_of(linux_continue[0])
        if expected.get("scene") != 0 or [saved.get(k) for k in ("map", "x", "y")] == [
                expected.get(k) for k in ("map", "x", "y")]:
            raise Failure(f"{args.continue_script.name} does not continue the save of {args.save_script.name} "
                          "on Linux: the scripts no longer fit the game")

        # The same in the page; the browser is closed after each load and started again on the same
        # profile, so the save has to come back from what the browser keeps on disk.
        harness.serve()
        web_play = harness.page_run("playthrough", args.playthrough, args.frames)
        web_save = harness.page_run("save", args.save_script, args.save_frames)
        web_continue = harness.page_run("continue", args.continue_script, args.continue_frames)
        checks = [("playthrough", linux_play, web_play), ("save", linux_save, web_save),
                  ("continue", linux_continue, web_continue)]

        continued = state_of(web_continue[0])
        if continued is not None:
            place = [tuple(s.get(k) for k in ("scene", "map", "x", "y")) for s in (continued, expected)]
            if place[0] != place[1]:
                harness.failures.append(f"continue: the save made in the page did not survive the reload: scene, "
                                        f"map, x, y are {place[0]} in the page, {place[1]} in the saved game")
        for name, linux_files, page_files in checks:
            before = len(harness.failures)
            harness.compare(name, linux_files, page_files)
            if len(harness.failures) > before:
                harness.keep_for_review(name, linux_files, page_files)

        if harness.failures:
            raise Failure("the page differs from the Linux player:\n  " + "\n  ".join(harness.failures))
        log("[ pass ] the page plays, saves and continues like the Linux player")
        return 0
    finally:
        try:
            harness.close()
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
            if scratch.exists():
                log(f"[ note ] {scratch} could not be removed")
            os.write(janitor, b"done")
            os.close(janitor)


def main():
    here = pathlib.Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web-dir", type=pathlib.Path,
                        default=os.environ.get("ZAN_WEB_BUILD_DIR", here.parents[1] / "build-web"),
                        help="the web build folder (default $ZAN_WEB_BUILD_DIR, else build-web/ of the clone)")
    parser.add_argument("--player", type=pathlib.Path, required=True, help="the Linux zanplayer")
    parser.add_argument("--game", type=pathlib.Path, required=True, help="the built sample game")
    parser.add_argument("--playthrough", type=pathlib.Path,
                        default=here.parent / "e2e" / "sample-playthrough.input")
    parser.add_argument("--save-script", type=pathlib.Path, default=here / "save.input")
    parser.add_argument("--continue-script", type=pathlib.Path, default=here / "continue.input")
    parser.add_argument("--frames", type=int, default=900)
    parser.add_argument("--save-frames", type=int, default=1400)
    parser.add_argument("--continue-frames", type=int, default=700)
    parser.add_argument("--seed", type=int, default=1)
    # Three loads and their browsers' ends stay well within the test's CTest timeout of 600 s.
    parser.add_argument("--timeout", type=float, default=120, help="seconds a page load may take")
    parser.add_argument("--chromium", default=os.environ.get("ZAN_CHROMIUM") or shutil.which("chromium"))
    parser.add_argument("--artifacts", type=pathlib.Path, default=pathlib.Path.cwd() / "web-test",
                        help="where both runs' files are kept when they differ")
    args = parser.parse_args()
    args.web_dir = pathlib.Path(args.web_dir).resolve()

    # A CTest timeout or Ctrl+C still closes the browser and removes the profile.
    def stop(signal_number, frame):
        raise SystemExit(128 + signal_number)

    for signal_number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(signal_number, stop)
    try:
        return run(args)
    except Failure as failure:
        log(f"[ FAIL ] {failure}")
        return 1
    except subprocess.TimeoutExpired as timeout:
        log(f"[ FAIL ] {timeout}")
        return 1


if __name__ == "__main__":
    sys.exit(main())
