// Before the program starts: the game's folders, the player's one from the
// browser's storage with saves written back at once, a given stage file in
// /stage.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var page = Module['page'];
  // The data lies under /zerla/share/zerla-realms: the program is started
  // in /zerla/bin and finds it there as in an install; the player's files
  // go where XDG_DATA_HOME says.
  FS.mkdirTree('/zerla/bin');
  FS.chdir('/zerla/bin');
  ENV['XDG_DATA_HOME'] = '/save';
  var syncing = false, again = false;
  function persist() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) page.storageFailed();
      else page.saved();
      if (again) { again = false; persist(); }
    });
  }
  page.savesPending = function () { return syncing || again; };

  FS.mkdir('/save');
  try {
    FS.mount(IDBFS, {}, '/save');
    addRunDependency('zerla-save');
    FS.syncfs(true, function (err) {
      if (err) page.storageFailed();
      removeRunDependency('zerla-save');
    });
  } catch (e) {
    page.storageFailed();
  }

  function inSave(path) { return typeof path === 'string' && path.indexOf('/save/') === 0; }
  var close = FS.close;
  FS.close = function (stream) {
    var path = stream.path, wrote = (stream.flags & 3) !== 0;
    var r = close(stream);
    if (wrote && inSave(path) && !/\.tmp$/.test(path)) persist();
    return r;
  };
  var rename = FS.rename;
  FS.rename = function (from, to) {
    var r = rename(from, to);
    if (inSave(to)) {
      persist();
      if (/\/DUMP\.TGA$/i.test(to)) page.offerScreenshot();
    }
    return r;
  };

  if (page.stageFile) {
    FS.mkdir('/stage');
    FS.writeFile('/stage/' + page.stageFile.name, page.stageFile.bytes);
  }
});
