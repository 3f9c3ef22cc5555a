// Runs in the page before the game's main(): the saves folder in IndexedDB, written through.
//
// /data is an IndexedDB file system. Its contents are read back before main() starts; after
// that, every file written, renamed or removed under /data (the preferences' write-then-rename, the saved
// state, the analytics lines) schedules a write to IndexedDB, one at a time, so a reload or a
// closed tab keeps what the game saved. Leaving the page writes once more.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("ferlow-saves");
  FS.syncfs(true, function (error) {
    if (error) console.error("Saved games could not be read from the browser's storage: " + error);
    removeRunDependency("ferlow-saves");
  });
  // One write at a time; a save made meanwhile is written after it. The write starts once the
  // game's current frame is over, so a save's file and its rename go out together; a write that
  // met a file removed under it (a temporary file) is made again.
  let writing = false, again = false, due = false;
  const writeNow = function (retries) {
    writing = true;
    FS.syncfs(false, function (error) {
      writing = false;
      if (error && retries > 0) { writeNow(retries - 1); return; }
      if (error) console.error("The game could not be saved in the browser's storage: " + error);
      if (Module.onSaved) Module.onSaved(error);
      if (again) { again = false; writeThrough(); }
    });
  };
  const writeThrough = function () {
    if (writing) { again = true; return; }
    if (due) return;
    due = true;
    setTimeout(function () { due = false; writeNow(2); }, 0);
  };
  Module.ferlowWriteThrough = writeThrough;
  // Every way a save reaches /data goes through these three: a file written and closed, a
  // rename (the preferences' temporary file), a removal.
  const underData = function (path) { return typeof path === "string" && path.startsWith("/data/"); };
  const close = FS.close, rename = FS.rename, unlink = FS.unlink;
  FS.close = function (stream) {
    const written = stream && (stream.flags & 3) !== 0 && underData(stream.path);
    const result = close.apply(this, arguments);
    if (written) writeThrough();
    return result;
  };
  FS.rename = function (from, to) {
    const result = rename.apply(this, arguments);
    if (underData(to)) writeThrough();
    return result;
  };
  FS.unlink = function (path) {
    const result = unlink.apply(this, arguments);
    if (underData(path)) writeThrough();
    return result;
  };
  addEventListener("pagehide", writeThrough);
  document.addEventListener("visibilitychange", function () { if (document.hidden) writeThrough(); });
});
