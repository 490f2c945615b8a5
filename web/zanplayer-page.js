// The page's side of the web build: the address's run options, the saves in the browser's storage,
// the picture's scale, sound after the first gesture, full screen, and the end of a headless run.
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const headless = params.has("headless");
  const home = "/home/web_user";
  const runFolder = "/run/zanplayer";
  const statusLine = document.getElementById("status");
  const canvas = document.getElementById("canvas");
  const stage = document.getElementById("stage");
  const saveLimit = 64 << 20;
  const saveName = /^Save(0[1-9]|1[0-5])\.ksd$/i;
  let lastError = "";
  let startTime = 0;
  let gameName = "";

  function say(text) {
    statusLine.textContent = text;
  }

  // Browsers start sound only after a key or a click: every audio context made is resumed then.
  const contexts = [];
  for (const name of ["AudioContext", "webkitAudioContext"]) {
    const Original = window[name];
    if (!Original) continue;
    window[name] = function (...args) {
      const context = new Original(...args);
      contexts.push(context);
      return context;
    };
    window[name].prototype = Original.prototype;
  }
  function resumeSound() {
    for (const context of contexts) if (context.state === "suspended") context.resume();
  }
  for (const event of ["keydown", "mousedown", "touchstart", "pointerdown"])
    window.addEventListener(event, resumeSound, { capture: true });

  // The player's window is the canvas, which fills the stage: each change of the stage's size is
  // told to it as a resize of the window, and it fits the picture in whole multiples of its size.
  function stageResized() {
    window.dispatchEvent(new Event("resize"));
  }
  document.addEventListener("fullscreenchange", stageResized);
  if (window.ResizeObserver) new ResizeObserver(stageResized).observe(stage);
  // The player sizes its window itself (at the start, after full screen): the canvas is then brought
  // back to the stage's size, whose picture the player fits anew.
  setInterval(() => {
    if (canvas.width !== canvas.clientWidth || canvas.height !== canvas.clientHeight) stageResized();
  }, 250);
  document.getElementById("fullscreen").addEventListener("click", () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen();
    canvas.focus();
  });

  // The saves: the browser's storage is mounted on the home folder, so the player's save folder
  // (and its settings) live there; each replaced file is written back to the storage.
  let syncing = false;
  let syncAgain = false;
  const syncWaiters = [];
  function persist() {
    return new Promise((resolve) => {
      syncWaiters.push(resolve);
      if (syncing) {
        syncAgain = true;
        return;
      }
      syncing = true;
      const waiters = syncWaiters.splice(0);
      FS.syncfs(false, (error) => {
        if (error) console.error("zanplayer: the saves cannot be stored in this browser:", error);
        syncing = false;
        waiters.forEach((w) => w());
        if (syncAgain) {
          syncAgain = false;
          const rest = syncWaiters.splice(0);
          persist().then(() => rest.forEach((w) => w()));
        }
        listSaves();
      });
    });
  }
  function saveFolder() {
    return home + "/Documents/" + gameName;
  }
  function listSaves() {
    const select = document.getElementById("saves");
    const chosen = select.value;
    select.textContent = "";
    let names = [];
    try {
      names = FS.readdir(saveFolder()).filter((n) => saveName.test(n)).sort();
    } catch (e) {}
    for (const name of names) select.add(new Option(name, name));
    if (names.includes(chosen)) select.value = chosen;
    document.getElementById("download").disabled = names.length === 0;
  }
  document.getElementById("download").addEventListener("click", () => {
    const name = document.getElementById("saves").value;
    if (!name) return;
    const bytes = FS.readFile(saveFolder() + "/" + name);
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    link.download = "Save" + name.slice(4, 6) + ".ksd";
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });
  document.getElementById("upload").addEventListener("click", () => document.getElementById("upload-file").click());
  document.getElementById("upload-file").addEventListener("change", async (event) => {
    const file = event.target.files[0];
    event.target.value = "";
    if (!file) return;
    if (!saveName.test(file.name)) {
      say("A save is named Save01.ksd to Save15.ksd, not " + file.name);
      return;
    }
    if (file.size > saveLimit) {
      say(file.name + " is too large for a save");
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    // As the player replaces a save: a new file beside it, created exclusively, then renamed over
    // the old one.
    const folder = saveFolder();
    const target = folder + "/Save" + file.name.slice(4, 6) + ".ksd";
    const temporary = target + ".upload";
    try {
      FS.mkdirTree(folder);
      try {
        FS.unlink(temporary);
      } catch (e) {}
      const O_WRONLY = 1, O_CREAT = 64, O_EXCL = 128;
      const stream = FS.open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0o644);
      try {
        FS.write(stream, bytes, 0, bytes.length, 0);
      } finally {
        FS.close(stream);
      }
      FS.rename(temporary, target);
    } catch (e) {
      try {
        FS.unlink(temporary);
      } catch (e2) {}
      say(file.name + " cannot be stored: " + e);
      return;
    }
    await persist();
    say(file.name + " is stored; choose Continue on the title to load it");
  });

  function argumentsOfAddress() {
    const args = [];
    if (headless) args.push("--headless");
    const frames = params.get("frames");
    if (frames !== null) args.push("--frames", frames);
    const seed = params.get("seed");
    if (seed !== null) args.push("--seed", seed);
    if (params.get("input")) args.push("--input", runFolder + "/input.txt");
    if (params.get("state-out")) args.push("--state-out", runFolder + "/state.json");
    // The screenshot is the picture of the run's last frame.
    if (params.get("screenshot-out") && frames !== null) args.push("--screenshot", frames + ":" + runFolder + "/screenshot.png");
    args.push("--game", "/games/" + gameName);
    // The page's canvas is the player's window: a page may go full screen only when the user asks
    // (F4 or the button), so the game starts in it as with the editor's "Window".
    if (!headless) args.push("", "", "Window");
    return args;
  }

  async function post(path, file, type) {
    let body;
    try {
      body = FS.readFile(file);
    } catch (e) {
      return;
    }
    await fetch(path, { method: "POST", body: new Blob([body], { type }) });
  }

  async function finished(status) {
    await persist();
    let error = "";
    if (params.get("state-out")) {
      try {
        const state = JSON.parse(FS.readFile(runFolder + "/state.json", { encoding: "utf8" }));
        if (state.error) error = String(state.error);
      } catch (e) {}
    }
    if (!error && status !== 0) error = lastError || "the player ended with status " + status;
    try {
      if (params.get("state-out")) await post(params.get("state-out"), runFolder + "/state.json", "application/json");
      if (params.get("screenshot-out")) await post(params.get("screenshot-out"), runFolder + "/screenshot.png", "image/png");
    } catch (e) {
      if (!error) error = "the results cannot be sent: " + e;
    }
    const seconds = (performance.now() - startTime) / 1000;
    const frames = Number(params.get("frames"));
    const pace = headless && frames > 0 ? " (" + frames + " frames in " + seconds.toFixed(2) + " s, " + (frames / seconds).toFixed(0) + " per second)" : "";
    say((error ? "Stopped: " + error : "The game has ended") + pace);
    if (pace) console.log("zanplayer:" + pace);
    document.title = error ? "zanplayer: error: " + error : "zanplayer: done";
  }

  window.Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => {
      console.error(text);
      const prefix = "zanplayer: ";
      if (text.startsWith(prefix) && !text.startsWith(prefix + "warning")) lastError = text.slice(prefix.length);
    },
    setStatus: (text) => say(text || "Running"),
    preRun: [
      () => {
        ENV.SDL_VIDEODRIVER = "emscripten";
        ENV.HOME = home;
        FS.mkdirTree(home);
        FS.mount(IDBFS, {}, home);
        FS.mkdirTree(runFolder);
        Module.addRunDependency("zanplayer-saves");
        FS.syncfs(true, (error) => {
          if (error) console.error("zanplayer: the saves of this browser cannot be read:", error);
          Module.removeRunDependency("zanplayer-saves");
        });
      },
    ],
    onRuntimeInitialized: async () => {
      gameName = FS.readdir("/games").filter((n) => n !== "." && n !== "..")[0] || "";
      // The player's documents folder, where the saves of a read-only game go.
      FS.mkdirTree(home + "/Documents");
      // The packed game is read only, as an installed game is: its saves go to the save folder.
      const game = "/games/" + gameName;
      FS.chmod(game, 0o555);
      listSaves();
      // Each rename into the home folder (a save replaced) is written back to the browser's storage.
      const rename = FS.rename;
      FS.rename = function (from, to) {
        const result = rename.apply(this, arguments);
        if (String(to).startsWith(home + "/")) persist();
        return result;
      };
      const unlink = FS.unlink;
      FS.unlink = function (path) {
        const result = unlink.apply(this, arguments);
        if (String(path).startsWith(home + "/")) persist();
        return result;
      };
      const input = params.get("input");
      if (input) {
        const response = await fetch(input);
        if (!response.ok) {
          document.title = "zanplayer: error: the input script " + input + " cannot be fetched (" + response.status + ")";
          return;
        }
        FS.writeFile(runFolder + "/input.txt", new Uint8Array(await response.arrayBuffer()));
      }
      say(headless ? "Running headless" : "Press a key or click to start the sound");
      canvas.focus();
      startTime = performance.now();
      Module.callMain(argumentsOfAddress());
    },
    zanRunFinished: (status) => {
      finished(status);
    },
    onAbort: (what) => {
      document.title = "zanplayer: error: " + (lastError || String(what));
    },
  };
})();
