// The browser backend's calls into the page. The page script (page.js)
// hands its object over as Module.page before the program starts.
mergeInto(LibraryManager.library, {
  web_show_rows: function (ptr, first, last) { Module.page.showRows(HEAPU8, ptr, first, last); },
  web_frame_shown: function (flip) { Module.page.frameShown(flip); },
  web_take_event: function () { return Module.page.takeEvent(); },
  web_message: function (caption, text) { Module.page.message(UTF8ToString(caption), UTF8ToString(text)); },
  web_pad_present: function () { return Module.page.padPresent() ? 1 : 0; },
  web_read_pad: function (ptr) { return Module.page.readPad(HEAP32, ptr >> 2) ? 1 : 0; },
  web_audio_open: function (rate) { return Module.page.audioOpen(rate) ? 1 : 0; },
  web_audio_close: function () { Module.page.audioClose(); },
  web_audio_period: function () { return Module.page.audioPeriod(); },
  web_music_load: function (id, ptr, size) { Module.page.musicLoad(id, HEAPU8.slice(ptr, ptr + size).buffer); },
  web_music_play: function (id, repeat, interpolation) { Module.page.musicPlay(id, repeat, interpolation); },
  web_music_stop: function (id) { Module.page.musicStop(id); },
});
