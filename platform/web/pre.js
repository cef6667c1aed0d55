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

// The pictures come in one of two packages, 1x or 2x, and the launcher fetches only the one its
// canvas chose, once it runs (the sounds and the font are in the package loaded before it).
// Module.dfPackTables (written by scripts/web beside the loader above) lists each package's
// files and where they lie in its data file. Module.dfPackState: 0 while fetching, 1 when the
// files are in place, -1 when the package could not be fetched or placed.
Module.dfFetchPack = function (name) {
  var table = Module.dfPackTables && Module.dfPackTables[name];
  var url = "deepfeast-" + name + ".data";
  Module.dfPackState = 0;
  Module.dfPack = name;
  var downloads = Module.dataFileDownloads = Module.dataFileDownloads || {};
  function failed(why) {
    console.warn("deepfeast: the " + name + " pack (" + url + ") could not be fetched: " + why);
    delete downloads[url];
    Module.dfPackState = -1;
  }
  if (!table) return failed("the page lists no such pack");
  // The cover's bar shows this download after the first package's.
  function progress(loaded, total) {
    downloads[url] = { loaded: loaded, total: total };
    var got = 0, all = 0;
    for (var k in downloads) { got += downloads[k].loaded; all += downloads[k].total; }
    if (Module.setStatus) Module.setStatus("Downloading data... (" + got + "/" + all + ")");
  }
  progress(0, table.remote_package_size);
  var xhr = new XMLHttpRequest();
  xhr.open("GET", url, true);
  xhr.responseType = "arraybuffer";
  xhr.onprogress = function (e) { progress(e.loaded, e.total || table.remote_package_size); };
  xhr.onerror = function () { failed("network error"); };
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
      // The 2x pack's sounds are the 1x pack's, fetched once with the font.
      if (name === "2x" && !FS.analyzePath("/assets@2x/sound").exists) FS.symlink("/assets/sound", "/assets@2x/sound");
    } catch (e) {
      return failed("its files could not be written (" + e + ")");
    }
    progress(bytes.length, bytes.length);
    Module.dfPackState = 1;
  };
  xhr.send(null);
};
