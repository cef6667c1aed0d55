// Runs before the game's main: claims the save for this tab, mounts the save folder on IndexedDB
// and loads it (a damaged store is kept aside first), and gives the launcher the function that
// writes it back after each flush.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var folder = "/save", file = folder + "/store.txt";
  // A store bigger than this is not a store the game wrote: the desktop refuses to read it too.
  var STORE_LIMIT = 1 << 20;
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
    if (!persistent || Module.dfSaveHeldElsewhere) return;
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

  // One tab holds the save: the first to ask keeps a Web Lock for as long as it is open. Where
  // there are no Web Locks, the tabs ask each other over a BroadcastChannel.
  addRunDependency("df-save-lock");
  // A tab that does not hold it plays read-only; the store says so on the notice strip.
  function decided(held) {
    Module.dfSaveHeldElsewhere = !held;
    removeRunDependency("df-save-lock");
  }
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request("deepfeast-save", { ifAvailable: true }, function (lock) {
      decided(!!lock);
      // Held until the tab closes.
      return lock ? new Promise(function () {}) : undefined;
    }).catch(function () { decided(true); });
  } else if (typeof BroadcastChannel === "function") {
    var channel = new BroadcastChannel("deepfeast-save"), answered = false, mine = false;
    channel.onmessage = function (e) {
      if (e.data === "who holds the save?" && mine) channel.postMessage("this tab");
      else if (e.data === "this tab") answered = true;
    };
    channel.postMessage("who holds the save?");
    setTimeout(function () { mine = !answered; decided(mine); }, 300);
  } else {
    decided(true);
  }

  // Keeps whatever is at the store's place under another name, so nothing saved is lost and
  // saving goes on with a fresh store. Says why.
  function keepAside(why) {
    var aside = folder + "/store-kept-" + new Date().toISOString().replace(/[:.]/g, "-") + ".txt";
    try {
      FS.rename(file, aside);
      console.warn("deepfeast: the saved store " + why + "; it is kept as " + aside + " and a fresh one started");
      if (Module.dfNotice)
        Module.dfNotice("The saved progress was damaged (" + why + "). It is kept aside, and the game saves afresh.", true);
    } catch (e) {
      console.warn("deepfeast: the saved store " + why + " and could not be moved aside:", e);
    }
  }
  // A store the game wrote is lines of key=value; one with none of those, a folder, or one far
  // too big for the game's few keys is damaged.
  function checkStore() {
    var at = FS.analyzePath(file);
    if (!at.exists) return;
    var st = FS.stat(file);
    if (FS.isDir(st.mode)) return keepAside("was a folder");
    if (st.size > STORE_LIMIT) return keepAside("was " + st.size + " bytes, far more than a store holds");
    var text = FS.readFile(file, { encoding: "utf8" });
    if (/\S/.test(text) && !/^[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*=[ \t]*-?[0-9]+[ \t]*\r?$/m.test(text))
      keepAside("held no setting the game could read");
  }

  // The game waits for the saved store; a store that cannot be read starts the game as a missing
  // file does on the desktop.
  addRunDependency("df-save");
  FS.syncfs(true, function (err) {
    if (err) {
      console.warn("deepfeast: the save could not be read from IndexedDB:", err);
      persistent = false;
      if (Module.dfNotice) Module.dfNotice("Saved progress could not be read here; this visit's progress will not be kept.");
    } else {
      try { checkStore(); } catch (e) { console.warn("deepfeast: the saved store could not be checked:", e); }
    }
    removeRunDependency("df-save");
  });
});

// The pictures come in one of two packs, 1x or 2x, and the launcher fetches only the one its
// canvas chose, once it runs (the sounds and the font are in the package loaded before it). Each
// pack is two data files: "NAME-menu" holds what the main menu draws (and the pack's manifest),
// with which the game starts, and "NAME-rest" everything else, fetched right after.
// Module.dfPackTables (written by scripts/web beside the loader above) lists each file's pictures
// and where they lie in it. Module.dfPackState and Module.dfRestState: 0 while fetching, 1 when
// the files are in place, -1 when they could not be fetched or placed.
(function () {
  // Fetches one data file and writes its files; then(ok) once done. The page's bar hears of
  // every byte (Module.dfProgress).
  function fetchPart(part, then) {
    var table = Module.dfPackTables && Module.dfPackTables[part];
    var url = "deepfeast-" + part + ".data";
    // The launcher decides what a failure means (a 2x pack falls back to the 1x one).
    function failed(why) {
      console.warn("deepfeast: the " + part + " pictures (" + url + ") could not be fetched: " + why);
      then(false);
    }
    if (!table) return failed("the page lists no such pack");
    if (Module.dfProgress) Module.dfProgress(url, 0, table.remote_package_size);
    var xhr = new XMLHttpRequest();
    xhr.open("GET", url, true);
    xhr.responseType = "arraybuffer";
    xhr.onprogress = function (e) {
      if (Module.dfProgress) Module.dfProgress(url, e.loaded, table.remote_package_size);
    };
    xhr.onerror = function () { failed("network error"); };
    xhr.onabort = function () { failed("aborted"); };
    xhr.onload = function () {
      if (xhr.status !== 200 && !(xhr.status === 0 && xhr.response)) return failed("HTTP " + xhr.status);
      var bytes = new Uint8Array(xhr.response);
      if (bytes.length !== table.remote_package_size)
        return failed(bytes.length + " bytes where " + table.remote_package_size + " belong");
      // The manifest goes last: the launcher takes a folder as a pack only when it holds one.
      var files = table.files.slice().sort(function (a, b) {
        return /\/MANIFEST\.txt$/.test(a.filename) - /\/MANIFEST\.txt$/.test(b.filename);
      });
      try {
        for (var i = 0; i < files.length; i++) {
          var f = files[i], cut = f.filename.lastIndexOf("/");
          FS.mkdirTree(f.filename.slice(0, cut));
          FS.createDataFile(f.filename.slice(0, cut), f.filename.slice(cut + 1), bytes.subarray(f.start, f.end), true, true, true);
        }
      } catch (e) {
        return failed("its files could not be written (" + e + ")");
      }
      if (Module.dfProgress) Module.dfProgress(url, bytes.length, bytes.length);
      if (Module.dfKeep) Module.dfKeep(url, xhr.response);
      then(true);
    };
    xhr.send(null);
  }

  Module.dfFetchPack = function (name) {
    Module.dfPackState = 0;
    Module.dfPack = name;
    fetchPart(name + "-menu", function (ok) {
      // The 2x pack's sounds are the 1x pack's, fetched once with the font.
      if (ok && name === "2x" && !FS.analyzePath("/assets@2x/sound").exists) FS.symlink("/assets/sound", "/assets@2x/sound");
      Module.dfPackState = ok ? 1 : -1;
    });
  };
  // Once the game runs on the pack's first part.
  Module.dfFetchRest = function () {
    Module.dfRestState = 0;
    fetchPart(Module.dfPack + "-rest", function (ok) { Module.dfRestState = ok ? 1 : -1; });
  };
})();
