// The player's calls into its page, linked into zanplayer.js.
mergeInto(LibraryManager.library, {
  // Waits for the browser's next animation frame; a hidden page gets none, so a timer wakes it too.
  // SDL's sound output calls back into the player through dynCall and resumes its audio context on the
  // first gesture through autoResumeAudioContext, which only the compiler's own port of SDL asks for.
  zan_wait_animation_frame__deps: ["$dynCall", "$autoResumeAudioContext"],
  zan_wait_animation_frame: function () {
    Asyncify.handleSleep(function (wakeUp) {
      var woken = false;
      function wake() {
        if (woken) return;
        woken = true;
        wakeUp();
      }
      requestAnimationFrame(wake);
      setTimeout(wake, 100);
    });
  },
  // The run has ended with the status: the page sends its results.
  zan_run_finished: function (status) {
    if (Module.zanRunFinished) Module.zanRunFinished(status);
  },
});
