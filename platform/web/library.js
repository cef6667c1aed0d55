// JavaScript the page's C++ calls into.
mergeInto(LibraryManager.library, {
  // SDL's audio resumes the browser's audio context on the first touch or key through these
  // two, which emscripten leaves out unless something asks for them.
  df_keep_audio_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  df_keep_audio_helpers: function () {},
  // One line of the engine's notice, for the page's own strip (shell.html). UTF8ToString is part
  // of Debian 12's emscripten (3.1.6) runtime, not a library symbol a __deps entry may name.
  df_show_notice: function (line) {
    if (Module.dfNotice) Module.dfNotice(UTF8ToString(line));
  },
});
