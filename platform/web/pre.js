// Runs before the game's main: mounts the save folder on IndexedDB and loads it, and gives the
// launcher the function that writes it back after each flush.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var folder = "/save";
  FS.mkdir(folder);
  var persistent = typeof indexedDB !== "undefined";
  if (persistent) {
    try {
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      persistent = false;
    }
  }
  var syncing = false, again = false;
  Module.dfSaveIdle = function () { return !syncing && !again; };
  Module.dfSyncSave = function () {
    if (!persistent) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn("deepfeast: the save could not be written to IndexedDB:", err);
      if (again) { again = false; Module.dfSyncSave(); }
    });
  };
  if (!persistent) {
    if (Module.dfNotice) Module.dfNotice("This browser keeps no site data here: progress lasts until the page closes.");
    return;
  }
  // The game waits for the saved store; a store that cannot be read starts the game as a missing
  // file does on the desktop.
  addRunDependency("df-save");
  FS.syncfs(true, function (err) {
    if (err) {
      console.warn("deepfeast: the save could not be read from IndexedDB:", err);
      persistent = false;
      if (Module.dfNotice) Module.dfNotice("Saved progress could not be read here; this visit's progress will not be kept.");
    }
    removeRunDependency("df-save");
  });
});
