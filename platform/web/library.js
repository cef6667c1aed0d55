// JavaScript the page's C++ calls into.
mergeInto(LibraryManager.library, {
  // SDL's audio resumes the browser's audio context on the first touch or key through these
  // two, which emscripten leaves out unless something asks for them.
  df_keep_audio_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  df_keep_audio_helpers: function () {},
});
