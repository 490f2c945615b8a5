"""The browser test's harness against stand-in pages that keep the page contract with fixed bytes.

The stand-ins post what the Linux player wrote for the same scripts, or a copy with one fault, so
these cases show that the harness passes a page that plays like the Linux player, catches each kind
of difference, gives up on a page that never answers, and leaves no browser process or temporary
folder behind. They test the harness only; the web build itself is tested by web_page_test.py.
"""

import concurrent.futures
import json
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = pathlib.Path(__file__).resolve().parent
# The modules beside it are imported without writing bytecode into the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(HERE))
import pngpixels  # noqa: E402

PLAYER = pathlib.Path(os.environ.get("ZAN_PLAYER", ""))
GAME = pathlib.Path(os.environ.get("ZAN_SAMPLE_GAME", ""))
# The stand-ins' faults and what the harness must say of each.
FAULTS = {
    "pixel": "1 pixels of the picture differ, the first at 7,5",
    "state": "playthrough: x is 11 in the page, 10 on Linux",
    "garbage": "playthrough: the posted state file is not a JSON object: b'<!doctype html>",
    "forget": "the save made in the page did not survive the reload",
    "error": "the page stopped on an error in the playthrough load: 'zanplayer: error: Stream read error",
}
# A page that never answers is given up at its timeout (3 s here); one that says it is done after
# posting to the wrong place fails at once.
SILENT_FAULTS = {"silent": ("received nothing", " within 3 s"), "elsewhere": ("POST /state.json", "")}
RUNS = {  # name: (script, frames), as web_page_test.py plays them
    "play": (HERE.parent / "e2e" / "sample-playthrough.input", 900),
    "save": (HERE / "save.input", 1400),
    "continue": (HERE / "continue.input", 700),
}

# Plays nothing: waits a few animation frames, then posts the fixed files for the script it was
# given. Continue posts "continue" only when the save load left its mark in IndexedDB, else what
# the title shows with no save ("nosave"). FAULT, replaced below, changes that behaviour.
STAND_IN = """<!doctype html><html><head><title>stand-in</title></head><body><script>
const q = new URLSearchParams(location.search);
const FAULT = "@FAULT@";
const bytes = async name => new Uint8Array(await (await fetch(name)).arrayBuffer());
const frame = () => new Promise(r => requestAnimationFrame(r));
function store() {
  return new Promise((ok, bad) => {
    const r = indexedDB.open("stand-in", 1);
    r.onupgradeneeded = () => r.result.createObjectStore("saves");
    r.onsuccess = () => ok(r.result); r.onerror = () => bad(r.error);
  });
}
async function put(key) {
  const db = await store();
  await new Promise(ok => {
    const t = db.transaction("saves", "readwrite");
    t.objectStore("saves").put(1, key);
    t.oncomplete = ok;
  });
}
async function has(key) {
  const db = await store();
  return new Promise(ok => {
    const r = db.transaction("saves").objectStore("saves").get(key);
    r.onsuccess = () => ok(!!r.result);
  });
}
async function main() {
  const input = q.get("input");
  const script = await fetch(input);
  if (!script.ok || !(await script.text()).includes("decide")) throw new Error("cannot fetch " + input);
  for (let i = 0; i < 5; ++i) await frame();
  if (FAULT === "error") throw new Error("Stream read error (Map0001.kmu)");
  if (FAULT === "silent") return;
  let run = input.includes("save") ? "save" : input.includes("continue") ? "continue" : "play";
  if (run === "save" && FAULT !== "forget") await put("Save01");
  if (run === "continue" && !(await has("Save01"))) run = "nosave";
  const state = FAULT === "elsewhere" ? "state.json" : q.get("state-out");
  // The faults of a state or a picture are in the playthrough's files only.
  const play = run === "play";
  const stateFile = FAULT === "garbage" && play ? "zanplayer.html"
                  : run + (FAULT === "state" && play ? "-moved" : "") + ".json";
  const pictureFile = run + (FAULT === "pixel" && play ? "-dot" : "") + ".png";
  await fetch(state, {method: "POST", body: await bytes(stateFile)});
  await fetch(q.get("screenshot-out"), {method: "POST", body: await bytes(pictureFile)});
  document.title = "zanplayer: done";
}
main().catch(e => { console.log("stand-in: " + e); document.title = "zanplayer: error: " + e.message; });
</script></body></html>
"""


def encode_rgb(picture):
    """A PNG file of the picture's colours, one unfiltered row after another."""
    rgb = bytes(b for i, b in enumerate(picture.rgba) if i % 4 != 3)
    stride = picture.width * 3
    rows = b"".join(b"\x00" + rgb[y * stride : (y + 1) * stride] for y in range(picture.height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 2, 0, 0, 0)
    return pngpixels.SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


class Harness(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not PLAYER.is_file() or not GAME.is_dir():
            raise RuntimeError("ZAN_PLAYER and ZAN_SAMPLE_GAME must name the built player and sample game")
        cls.scratch = pathlib.Path(tempfile.mkdtemp(prefix="zan-harness-"))
        cls.fixed = cls.scratch / "fixed"
        cls.fixed.mkdir()
        game = cls.scratch / "game"
        shutil.copytree(GAME, game)
        env = dict(os.environ, HOME=str(cls.scratch), XDG_CONFIG_HOME=str(cls.scratch / "config"))
        for name, (script, frames) in [*RUNS.items(), ("nosave", RUNS["continue"])]:
            if name == "nosave":
                shutil.rmtree(game)
                shutil.copytree(GAME, game)
            subprocess.run([str(PLAYER), "--headless", "--seed", "1", "--frames", str(frames), "--input", str(script),
                            "--state-out", str(cls.fixed / f"{name}.json"),
                            "--screenshot", f"{frames}:{cls.fixed / name}.png", "--game", str(game)],
                           env=env, check=True, capture_output=True)
        state = json.loads((cls.fixed / "play.json").read_text())
        state["x"] += 1
        (cls.fixed / "play-moved.json").write_text(json.dumps(state))
        picture = pngpixels.read(cls.fixed / "play.png")
        dotted = bytearray(picture.rgba)
        dotted[(5 * picture.width + 7) * 4] ^= 0x80
        dotted_picture = pngpixels.Picture(picture.width, picture.height, bytes(dotted))
        (cls.fixed / "play-dot.png").write_bytes(encode_rgb(dotted_picture))

        # Each stand-in load is a browser of its own: they run side by side, and the cases read their ends.
        faults = ["none", *FAULTS, *SILENT_FAULTS]
        with concurrent.futures.ThreadPoolExecutor(len(faults)) as pool:
            cls.ends = {fault: pool.submit(cls.play, fault, 3 if fault in SILENT_FAULTS else 60) for fault in faults}
            concurrent.futures.wait(cls.ends.values())

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    @classmethod
    def play(cls, fault, timeout):
        """Runs the harness on a stand-in with `fault`; returns (exit status, output, what it left)."""
        site = cls.scratch / f"site-{fault}"
        shutil.rmtree(site, ignore_errors=True)
        shutil.copytree(cls.fixed, site)
        (site / "zanplayer.html").write_text(STAND_IN.replace("@FAULT@", fault))
        tmp = cls.scratch / f"tmp-{fault}"
        tmp.mkdir(exist_ok=True)
        done = subprocess.run(
            [sys.executable, "-B", str(HERE / "web_page_test.py"), "--web-dir", str(site), "--player", str(PLAYER),
             "--game", str(GAME), "--timeout", str(timeout), "--artifacts", str(cls.scratch / f"review-{fault}")],
            env=dict(os.environ, TMPDIR=str(tmp)), capture_output=True, text=True, timeout=300)
        output = done.stdout + done.stderr
        left = subprocess.run(["pgrep", "-f", str(tmp)], capture_output=True, text=True).stdout.split()
        return done.returncode, output, list(tmp.iterdir()), left

    def end_of(self, fault):
        """The stand-in load's exit status and output, once it is known to have left nothing behind."""
        status, output, files, processes = self.ends[fault].result()
        # Whatever happened, the browser is gone and its profile and the scratch folder removed.
        self.assertEqual(files, [], output)
        self.assertEqual(processes, [], output)
        return status, output

    def test_a_page_that_plays_like_the_linux_player_passes(self):
        status, output = self.end_of("none")
        self.assertEqual(status, 0, output)
        self.assertIn("[ pass ]", output)

    def test_each_difference_fails_and_is_named(self):
        for fault, message in FAULTS.items():
            with self.subTest(fault=fault):
                status, output = self.end_of(fault)
                self.assertEqual(status, 1, output)
                self.assertIn(message, output)

    def test_a_page_that_posts_nothing_or_elsewhere_fails(self):
        for fault, (message, when) in SILENT_FAULTS.items():
            with self.subTest(fault=fault):
                status, output = self.end_of(fault)
                self.assertEqual(status, 1, output)
                self.assertIn(f"did not post its state file and screenshot{when} (", output)
                self.assertIn(message, output)

    def test_a_missing_web_build_is_a_skip_that_says_what_to_run(self):
        done = subprocess.run(
            [sys.executable, "-B", str(HERE / "web_page_test.py"), "--web-dir", str(self.scratch / "nothing"),
             "--player", str(PLAYER), "--game", str(GAME)], capture_output=True, text=True)
        self.assertEqual(done.returncode, 77)
        self.assertIn("the web build is not there: run bash scripts/web.sh", done.stdout)


if __name__ == "__main__":
    unittest.main()
