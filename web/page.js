// The page over the design session in WebAssembly: it shows what the session
// says and asks it for commands. Every rule (lists, speeds, conversions,
// names of saved files, refusals) is the core's; the page only draws.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const NoPreviewText = 'No preview picture beside this design';
  const NoTrackText = 'A maze has no track to draw';

  let rw = null; // the module
  let session = null;
  let palette = null;
  let view = 'editing'; // editing, statistics, preview, plan, track
  let trackTurn = 0;
  let dropCount = 0;
  let rows = []; // the collection table's rows
  let sortKey = null;
  let sortUp = true;

  // ---- dialogs: one at a time, in the order they were asked for ----
  let dialogChain = Promise.resolve();
  function showDialog(text, buttons) {
    const run = () => new Promise((resolve) => {
      const dialog = $('dialog');
      $('dialog-text').textContent = text;
      $('dialog-yes').hidden = !buttons.includes('yes');
      $('dialog-no').hidden = !buttons.includes('no');
      $('dialog-ok').hidden = !buttons.includes('ok');
      const focused = document.activeElement;
      dialog.addEventListener('close', () => {
        resolve(dialog.returnValue || 'no');
        if (focused && focused.focus) focused.focus();
      }, { once: true });
      dialog.returnValue = '';
      dialog.showModal();
      $(buttons.includes('ok') ? 'dialog-ok' : 'dialog-yes').focus();
    });
    dialogChain = dialogChain.then(run);
    return dialogChain;
  }
  const message = (text) => showDialog(text, ['ok']);
  const askYesNo = async (text) => (await showDialog(text, ['yes', 'no'])) === 'yes';

  function setStatus(text) { $('status').textContent = text; }

  // Plays what the document replied, in its order: the status line and the
  // view at once, the boxes queued one after another, and a question last,
  // whose answer goes back to the document.
  async function report(reply) {
    const shown = [];
    for (const step of reply.steps) {
      if (step.kind === 'status') setStatus(step.text);
      else if (step.kind === 'showPreview') view = 'preview';
      else if (step.kind === 'box') shown.push(message(step.text));
    }
    // The page redraws everything at once, so one refresh serves every
    // change the reply names.
    refresh();
    await Promise.all(shown);
    if (reply.question !== undefined) await report(session.answer(await askYesNo(reply.question)));
  }

  // ---- drawing pictures exactly: one canvas pixel for one picture pixel ----
  function paintIndexed(canvas, picture) {
    const { width, height, pixels } = picture;
    canvas.width = width || 254;
    canvas.height = height || 200;
    const ctx = canvas.getContext('2d');
    ctx.imageSmoothingEnabled = false;
    if (!width || !height) {
      ctx.fillStyle = '#000';
      ctx.fillRect(0, 0, canvas.width, canvas.height);
      return ctx;
    }
    const image = ctx.createImageData(width, height);
    for (let i = 0; i < pixels.length; i++) {
      const p = pixels[i] * 3;
      image.data[i * 4] = palette[p];
      image.data[i * 4 + 1] = palette[p + 1];
      image.data[i * 4 + 2] = palette[p + 2];
      image.data[i * 4 + 3] = 255;
    }
    ctx.putImageData(image, 0, 0);
    return ctx;
  }

  function paintRgb(canvas, picture) {
    const { width, height, rgb } = picture;
    canvas.width = width;
    canvas.height = height;
    const ctx = canvas.getContext('2d');
    const image = ctx.createImageData(width, height);
    for (let i = 0, n = width * height; i < n; i++) {
      image.data[i * 4] = rgb[i * 3];
      image.data[i * 4 + 1] = rgb[i * 3 + 1];
      image.data[i * 4 + 2] = rgb[i * 3 + 2];
      image.data[i * 4 + 3] = 255;
    }
    ctx.putImageData(image, 0, 0);
  }

  // Words over a picture that has nothing to show, as the window writes them.
  function writeOver(ctx, text) {
    ctx.fillStyle = '#c0c0c0';
    ctx.font = '13px "DejaVu Sans", sans-serif';
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    const words = text.split(' ');
    const lines = [];
    let line = '';
    for (const w of words) {
      const next = line ? line + ' ' + w : w;
      if (ctx.measureText(next).width > ctx.canvas.width - 32 && line) { lines.push(line); line = w; } else line = next;
    }
    lines.push(line);
    const top = ctx.canvas.height / 2 - (lines.length - 1) * 8;
    lines.forEach((l, i) => ctx.fillText(l, ctx.canvas.width / 2, top + i * 16));
  }

  // ---- bringing the page up to date with the session ----
  function fillSelect(select, items, selected) {
    select.replaceChildren(...items.map((item, i) => {
      const option = document.createElement('option');
      option.value = String(i);
      option.textContent = item.name;
      return option;
    }));
    select.selectedIndex = selected;
    // A closed list may be too narrow for its entry: the tooltip has it whole.
    select.title = selected >= 0 && selected < items.length ? items[selected].name : '';
  }

  function refresh() {
    const s = session.state();
    const loaded = s.loaded;
    document.title = loaded ? `Ridewright - ${s.shownName}${s.modified ? '*' : ''}` : 'Ridewright';
    $('title').textContent = document.title;
    for (const id of ['save', 'mirror', 'import-preview', 'import-fitting', 'import-dither', 'make-preview', 'ride-type', 'vehicle', 'mode',
      'tab-editing', 'tab-statistics', 'tab-preview', 'tab-plan', 'tab-track']) $(id).disabled = !loaded;
    $('export-preview').disabled = !s.hasPreview;
    $('convert').disabled = !s.canConvert;
    $('high-speed').disabled = !s.offersHighSpeed;
    $('undo').disabled = !s.canUndo;
    $('redo').disabled = !s.canRedo;
    $('mirror').setAttribute('aria-pressed', String(s.mirrored));
    $('mirror').title = s.mirrored ? 'Undo Mirroring' : 'Make Mirror Image';
    $('drop-hint').hidden = loaded;
    // Empty lists before a design is open would only push the table down.
    $('editing').classList.toggle('empty', !loaded);

    if (loaded) {
      fillSelect($('ride-type'), s.rideTypes, s.rideType);
      fillSelect($('vehicle'), s.vehicles, s.vehicle);
      fillSelect($('mode'), s.modes, s.mode);
      $('speed').value = String(s.speed);
    }
    // What the tables lack of a design the game saved: said under the lists
    // for as long as the design is open, never in a box.
    $('unlisted').textContent = loaded ? s.unlisted : '';
    $('unlisted').hidden = !loaded || !s.unlisted;
    $('vehicle-field').hidden = s.maze;
    $('speed-field').hidden = !loaded || s.maze || !s.showsSpeed;

    const tabs = { editing: 'tab-editing', statistics: 'tab-statistics', preview: 'tab-preview', plan: 'tab-plan', track: 'tab-track' };
    for (const [name, id] of Object.entries(tabs)) $(id).setAttribute('aria-selected', String(view === name));
    $('editing').hidden = view !== 'editing';
    $('statistics').hidden = view !== 'statistics';
    const picture = view === 'preview' || view === 'plan' || view === 'track';
    $('picture').hidden = !picture;
    $('picture').setAttribute('aria-labelledby', tabs[view]);
    $('turns').hidden = view !== 'track' || !loaded;

    if (view === 'statistics') {
      $('stats-text').textContent = loaded
        ? session.statisticsLines((1.5).toLocaleString().charAt(1)).join('\n')
        : 'No File Loaded.\nThe time is  ' + new Date().toLocaleTimeString();
    }
    if (picture) drawPicture(s);
    $('circuit').textContent = (view === 'plan' || view === 'track') && loaded ? session.circuitText() : '';
  }

  function drawPicture(s) {
    const canvas = $('picture-canvas');
    if (view === 'plan') {
      paintRgb(canvas, session.planPicture(254, 200));
      canvas.setAttribute('aria-label', 'Track plan');
    } else if (view === 'track') {
      const ctx = paintIndexed(canvas, session.trackPicture(254, 200, trackTurn));
      if (s.loaded && s.maze) writeOver(ctx, NoTrackText);
      canvas.setAttribute('aria-label', `Track view ${trackTurn + 1} of 4`);
    } else {
      const ctx = paintIndexed(canvas, session.previewPicture());
      if (s.loaded && !s.hasPreview) writeOver(ctx, NoPreviewText);
      canvas.setAttribute('aria-label', 'Preview picture');
    }
  }

  // ---- files ----
  async function confirmAbandon() {
    const question = session.abandonQuestion();
    return question === undefined || askYesNo(question);
  }

  // Keeps the files of one drop or pick in a folder of their own and says
  // what is there: every file by its path inside the drop.
  async function keepFiles(entries) {
    dropCount += 1;
    const folder = `/drop/${dropCount}`;
    rw.workIn(folder);
    const kept = [];
    for (const { path, file } of entries) {
      const tooLarge = rw.Session.tooLargeText(path, file.size);
      if (!tooLarge) rw.keepFile(path, new Uint8Array(await file.arrayBuffer()));
      kept.push({ path, tooLarge, folder });
    }
    return kept;
  }

  async function openEntries(entries) {
    if (!entries.length) return;
    if (!(await confirmAbandon())) return;
    const kept = await keepFiles(entries);
    const designs = kept.filter((k) => !rw.namesPreview(k.path));
    const previews = kept.filter((k) => rw.namesPreview(k.path));
    if (designs.length === 1 || (designs.length === 0 && previews.length === 1)) {
      await openKept(designs.length ? designs[0] : previews[0]);
    } else if (designs.length > 1) {
      showCollection(designs);
      answered();
    } else {
      setStatus('Drop one track design at a time');
      answered();
    }
  }

  // Counts the opens whose answer is on the page, dialogs and all, so that
  // whoever drives the page (its tests) knows when to look.
  function answered() {
    document.body.dataset.opens = String(Number(document.body.dataset.opens || 0) + 1);
  }

  async function openKept(k) {
    rw.workIn(k.folder);
    const shown = k.tooLarge ? message(k.tooLarge) : report(session.openFile(k.path));
    answered();
    await shown;
  }

  // ---- many designs: a table as the tool's scan gives it ----
  const Columns = [
    { key: 'plan', name: 'Plan', sortable: false },
    { key: 'name', name: 'Name' },
    { key: 'rideType', name: 'Ride type' },
    { key: 'vehicle', name: 'Vehicle' },
    { key: 'edition', name: 'Edition' },
    { key: 'layout', name: 'Layout' },
    { key: 'elements', name: 'Elements' },
    { key: 'closed', name: 'Circuit' },
    { key: 'tiles', name: 'Tiles' },
    { key: 'excitement', name: 'Excitement' },
    { key: 'intensity', name: 'Intensity' },
    { key: 'nausea', name: 'Nausea' },
    { key: 'preview', name: 'Preview' },
    { key: 'path', name: 'Path' },
  ];

  function showCollection(kept) {
    rows = kept.map((k) => {
      rw.workIn(k.folder);
      const row = k.tooLarge ? { path: k.path, name: k.path.split('/').pop(), kind: 'unreadable', reason: k.tooLarge }
        : rw.scanFile(k.path);
      row.kept = k;
      return row;
    });
    sortKey = 'name';
    sortUp = true;
    $('collection').hidden = false;
    drawCollection();
    setStatus(`${rows.length} files listed`);
    $('collection').scrollIntoView({ block: 'nearest' });
  }

  function cellText(row, key) {
    if (row.kind !== 'design') {
      if (key === 'name' || key === 'path') return row[key];
      if (key === 'rideType') return row.reason;
      return '';
    }
    const v = row[key];
    if (key === 'closed') return v ? 'closed' : 'open';
    if (key === 'edition') return row.editionNeeds;
    if (typeof v === 'number' && !Number.isInteger(v)) return v.toFixed(2);
    return v === null || v === undefined ? '' : String(v);
  }

  function compare(a, b) {
    const x = a[sortKey], y = b[sortKey];
    if (x === y) return 0;
    if (x === undefined || x === null) return 1;
    if (y === undefined || y === null) return -1;
    const order = typeof x === 'number' && typeof y === 'number' ? x - y : String(x).localeCompare(String(y), undefined, { numeric: true });
    return sortUp ? order : -order;
  }

  function drawCollection() {
    const head = $('collection-table').tHead.rows[0];
    head.replaceChildren(...Columns.map((c) => {
      const th = document.createElement('th');
      th.scope = 'col';
      if (c.sortable === false) { th.textContent = c.name; return th; }
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = c.name;
      b.dataset.key = c.key;
      b.addEventListener('click', () => {
        sortUp = sortKey === c.key ? !sortUp : true;
        sortKey = c.key;
        drawCollection();
        head.querySelector(`[data-key="${c.key}"]`).focus();
      });
      th.append(b);
      th.setAttribute('aria-sort', sortKey === c.key ? (sortUp ? 'ascending' : 'descending') : 'none');
      return th;
    }));
    const sorted = [...rows].sort(compare);
    $('collection-table').tBodies[0].replaceChildren(...sorted.map((row) => {
      const tr = document.createElement('tr');
      for (const c of Columns) {
        const td = document.createElement('td');
        if (c.key === 'plan') {
          if (row.plan) {
            const canvas = document.createElement('canvas');
            canvas.className = 'thumb';
            canvas.setAttribute('role', 'img');
            canvas.setAttribute('aria-label', `Plan of ${row.name}`);
            paintRgb(canvas, row.plan);
            td.append(canvas);
          }
        } else if (c.key === 'name') {
          const b = document.createElement('button');
          b.type = 'button';
          b.className = 'open-row';
          b.textContent = row.name;
          b.addEventListener('click', (e) => { e.stopPropagation(); openRow(row); });
          td.append(b);
        } else {
          td.textContent = cellText(row, c.key);
          if (c.key === 'edition' && row.editionWhy) td.title = row.editionWhy;
          if (c.key === 'rideType' && row.kind !== 'design') td.className = 'refused';
        }
        tr.append(td);
      }
      tr.addEventListener('click', () => openRow(row));
      return tr;
    }));
  }

  async function openRow(row) {
    if (!(await confirmAbandon())) return;
    view = view === 'statistics' ? view : 'editing';
    await openKept(row.kept);
    $('ride-type').focus();
  }

  // ---- dropping files and folders ----
  async function entriesOfDrop(items) {
    const out = [];
    const walk = async (entry, prefix) => {
      if (entry.isFile) {
        const file = await new Promise((ok, fail) => entry.file(ok, fail));
        out.push({ path: prefix + entry.name, file });
      } else if (entry.isDirectory) {
        const reader = entry.createReader();
        for (;;) {
          const batch = await new Promise((ok, fail) => reader.readEntries(ok, fail));
          if (!batch.length) break;
          for (const child of batch) await walk(child, prefix + entry.name + '/');
        }
      }
    };
    const roots = [...items].map((i) => (i.webkitGetAsEntry ? i.webkitGetAsEntry() : null));
    if (roots.some((r) => !r)) return null;
    for (const root of roots) await walk(root, '');
    return out;
  }

  function listOf(files) {
    return [...files].map((file) => ({ path: file.webkitRelativePath || file.name, file }));
  }

  // ---- commands ----
  const act = (f) => async () => { if (session.state().loaded) await report(f()); };

  function stepSpeed(steps) {
    if ($('speed-field').hidden) return;
    report(session.stepSpeed(steps));
  }

  async function save() {
    if (!session.state().loaded) return;
    const outcome = session.save();
    for (const f of outcome.files) download(f.name, new Blob([f.bytes], { type: 'application/octet-stream' }));
    await report(outcome);
  }

  function download(name, blob) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }

  async function importPicture(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    let pixels;
    try {
      const bitmap = await createImageBitmap(file, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const canvas = document.createElement('canvas');
      canvas.width = bitmap.width;
      canvas.height = bitmap.height;
      const ctx = canvas.getContext('2d');
      ctx.drawImage(bitmap, 0, 0);
      pixels = ctx.getImageData(0, 0, bitmap.width, bitmap.height);
    } catch (e) {
      // No pixels: the document words the refusal as for any picture it cannot use.
      pixels = { width: 0, height: 0, data: new Uint8Array(0) };
    }
    // The document judges the file's kind, so the page takes what the window
    // and the tool take, though the browser reads more.
    await report(session.importPreviewPicture(bytes, pixels.width, pixels.height, new Uint8Array(pixels.data.buffer),
      file.name, $('import-fitting').value === 'fill', $('import-dither').checked));
  }

  function exportPreview() {
    const canvas = document.createElement('canvas');
    paintIndexed(canvas, session.previewPicture());
    const name = session.exportPreviewName();
    canvas.toBlob((blob) => {
      download(name, blob);
      setStatus(rw.savedStatus(name));
    }, 'image/png');
  }

  function showView(name) {
    if (!session.state().loaded && name !== 'statistics') return;
    view = name;
    refresh();
  }

  function turn(clockwiseQuarters) {
    if (view !== 'track' || !session.state().loaded) return;
    trackTurn = rw.turnedTrackView(trackTurn, clockwiseQuarters);
    setStatus(rw.trackViewStatus(trackTurn));
    refresh();
  }

  function wire() {
    $('picture-input').accept = rw.pictureAccept();
    $('open').addEventListener('click', () => $('open-input').click());
    $('open-folder').addEventListener('click', () => $('folder-input').click());
    for (const id of ['open-input', 'folder-input']) {
      $(id).addEventListener('change', async (e) => {
        const entries = listOf(e.target.files);
        e.target.value = '';
        await openEntries(entries);
      });
    }
    $('save').addEventListener('click', save);
    $('undo').addEventListener('click', act(() => session.undo()));
    $('redo').addEventListener('click', act(() => session.redo()));
    $('mirror').addEventListener('click', act(() => session.mirror()));
    $('convert').addEventListener('click', act(() => session.convertToOriginal()));
    $('high-speed').addEventListener('click', act(() => session.makeHighSpeed()));
    $('make-preview').addEventListener('click', act(() => session.drawPreviewFromTrack(trackTurn)));
    $('import-preview').addEventListener('click', () => $('picture-input').click());
    $('picture-input').addEventListener('change', async (e) => {
      const file = e.target.files[0];
      e.target.value = '';
      if (file) await importPicture(file);
    });
    $('export-preview').addEventListener('click', exportPreview);
    $('ride-type').addEventListener('change', (e) => report(session.chooseRideType(e.target.selectedIndex)));
    $('vehicle').addEventListener('change', (e) => report(session.chooseVehicle(e.target.selectedIndex)));
    $('mode').addEventListener('change', (e) => report(session.chooseMode(e.target.selectedIndex)));
    $('speed-up').addEventListener('click', () => stepSpeed(1));
    $('speed-down').addEventListener('click', () => stepSpeed(-1));
    $('speed').addEventListener('keydown', (e) => {
      const steps = { ArrowUp: 1, ArrowDown: -1, PageUp: 10, PageDown: -10 }[e.key];
      if (steps) { e.preventDefault(); stepSpeed(steps); }
    });
    $('tab-editing').addEventListener('click', () => showView('editing'));
    $('tab-statistics').addEventListener('click', () => showView('statistics'));
    $('tab-preview').addEventListener('click', () => showView('preview'));
    $('tab-plan').addEventListener('click', () => showView('plan'));
    $('tab-track').addEventListener('click', () => showView('track'));
    $('turn-left').addEventListener('click', () => turn(-1));
    $('turn-right').addEventListener('click', () => turn(1));

    document.addEventListener('keydown', (e) => {
      if ($('dialog').open) return;
      const ctrl = e.ctrlKey || e.metaKey;
      const key = e.key.toLowerCase();
      const keys = ctrl ? {
        o: () => $('open').click(), s: save, z: e.shiftKey ? () => $('redo').click() : () => $('undo').click(),
        y: () => $('redo').click(), h: () => $('high-speed').click(), t: () => showView('plan'),
        1: () => showView('statistics'), 2: () => showView('editing'), 3: () => showView('preview'), 4: () => showView('track'),
      } : { '[': () => turn(-1), ']': () => turn(1) };
      const run = keys[key];
      if (!run) return;
      if (!ctrl && e.target instanceof HTMLInputElement) return;
      e.preventDefault();
      run();
    });

    const zone = document.body;
    zone.addEventListener('dragover', (e) => { e.preventDefault(); $('drop-zone').classList.add('dragging'); });
    zone.addEventListener('dragleave', () => $('drop-zone').classList.remove('dragging'));
    zone.addEventListener('drop', async (e) => {
      e.preventDefault();
      $('drop-zone').classList.remove('dragging');
      // The drop's lists are emptied once this handler has returned.
      const files = listOf(e.dataTransfer.files);
      const entries = (await entriesOfDrop(e.dataTransfer.items)) || files;
      await openEntries(entries);
    });
  }

  async function start() {
    rw = await createRidewright();
    session = new rw.Session();
    palette = rw.gamePalette();
    wire();
    refresh();
    // When the page first answers the player, for the benchmark.
    document.body.dataset.readyMs = String(Math.round(performance.now()));
    document.body.dataset.ready = 'true';
    if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
      navigator.serviceWorker.register('service-worker.js').catch(() => {});
    }
  }

  start();
})();
