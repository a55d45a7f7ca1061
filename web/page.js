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
  // How much closer than the whole track the track view looks, from 1 up.
  let trackZoom = 1;
  const MostZoom = 8;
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

  // A closed list cuts its entry at the end, where a mark such as "(this
  // design's)" is; a phone has no tooltip to show the rest, so the whole
  // entry is written under a list too narrow for it.
  const measure = document.createElement('canvas').getContext('2d');
  function showWholeEntry(select) {
    const whole = $(`${select.id}-whole`);
    const text = select.title;
    const style = getComputedStyle(select);
    measure.font = style.font;
    // The room the box leaves its text, its arrow's width aside.
    const room = select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - 24;
    const cut = Boolean(text) && select.clientWidth > 0 && measure.measureText(text).width > room;
    whole.textContent = cut ? text : '';
    whole.hidden = !cut;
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
    for (const [name, id] of Object.entries(tabs)) {
      $(id).setAttribute('aria-selected', String(view === name));
      // Tab reaches the chosen view's tab; the arrow keys the others.
      $(id).tabIndex = view === name ? 0 : -1;
    }
    $('editing').hidden = view !== 'editing';
    $('statistics').hidden = view !== 'statistics';
    const picture = view === 'preview' || view === 'plan' || view === 'track';
    $('picture').hidden = !picture;
    $('picture').setAttribute('aria-labelledby', tabs[view]);
    $('turns').hidden = view !== 'track' || !loaded;
    $('picture-canvas').classList.toggle('track', view === 'track');

    if (view === 'statistics') {
      $('stats-text').textContent = loaded
        ? session.statisticsLines('.').join('\n')
        : 'No File Loaded.\nThe time is  ' + new Date().toLocaleTimeString();
    }
    if (picture) drawPicture(s);
    $('circuit').textContent = (view === 'plan' || view === 'track') && loaded ? session.circuitText() : '';
    // Measured once the lists are laid out as shown.
    if (loaded && view === 'editing') for (const id of ['ride-type', 'vehicle', 'mode']) showWholeEntry($(id));
  }

  function drawPicture(s) {
    const canvas = $('picture-canvas');
    if (view === 'plan') {
      paintRgb(canvas, session.planPicture(254, 200));
      canvas.setAttribute('aria-label', 'Track plan');
    } else if (view === 'track') {
      paintTrack(canvas, s);
      canvas.setAttribute('aria-label', `Track view ${trackTurn + 1} of 4`);
    } else {
      const ctx = paintIndexed(canvas, session.previewPicture());
      if (s.loaded && !s.hasPreview) writeOver(ctx, NoPreviewText);
      canvas.setAttribute('aria-label', 'Preview picture');
    }
  }

  // The track at the size the canvas is shown (in device pixels), as large
  // as the zoom makes it, its middle in view: each pixel a palette colour,
  // never smoothed.
  function paintTrack(canvas, s) {
    const shown = canvas.getBoundingClientRect();
    const scale = window.devicePixelRatio || 1;
    const width = Math.max(254, Math.round((shown.width || 254) * scale));
    const height = Math.max(200, Math.round((shown.height || 200) * scale));
    const zoomed = (n) => Math.min(4096, Math.round(n * trackZoom));
    const whole = document.createElement('canvas');
    const ctx = paintIndexed(whole, session.trackPicture(zoomed(width), zoomed(height), trackTurn));
    if (s.loaded && s.maze) writeOver(ctx, NoTrackText);
    canvas.width = width;
    canvas.height = height;
    const out = canvas.getContext('2d');
    out.imageSmoothingEnabled = false;
    out.drawImage(whole, Math.round((whole.width - width) / 2), Math.round((whole.height - height) / 2), width, height,
      0, 0, width, height);
    canvas.dataset.zoom = String(trackZoom);
  }

  function zoom(factor) {
    if (view !== 'track' || !session.state().loaded) return;
    const next = Math.min(MostZoom, Math.max(1, trackZoom * factor));
    if (next === trackZoom) return;
    trackZoom = next;
    setStatus(`Zoom ${Math.round(trackZoom * 100)}%`);
    refresh();
  }

  // On the track view: a drag sideways turns the track a quarter for every
  // so many pixels, two fingers apart or together zoom, and so does the
  // wheel; the mouse drags as a finger does.
  function wireTrackGestures(canvas) {
    const TurnDistance = 80;
    const pointers = new Map();
    let dragFrom = null;
    let pinchFrom = null;
    const apart = () => {
      const [a, b] = [...pointers.values()];
      return Math.hypot(a.x - b.x, a.y - b.y);
    };
    canvas.addEventListener('pointerdown', (e) => {
      if (view !== 'track') return;
      pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });
      // Kept while the finger leaves the picture; a pointer the browser does
      // not know (one a script made) cannot be captured, and needs not be.
      try { canvas.setPointerCapture(e.pointerId); } catch (error) { /* moves still arrive here */ }
      if (pointers.size === 1) dragFrom = e.clientX;
      if (pointers.size === 2) { dragFrom = null; pinchFrom = { distance: apart(), zoom: trackZoom }; }
    });
    canvas.addEventListener('pointermove', (e) => {
      if (!pointers.has(e.pointerId)) return;
      pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });
      if (pinchFrom && pointers.size === 2 && pinchFrom.distance > 0) {
        const wanted = pinchFrom.zoom * apart() / pinchFrom.distance;
        if (Math.abs(wanted - trackZoom) / trackZoom > 0.1) zoom(wanted / trackZoom);
      } else if (dragFrom !== null) {
        const moved = e.clientX - dragFrom;
        if (Math.abs(moved) >= TurnDistance) {
          dragFrom += Math.sign(moved) * TurnDistance;
          turn(moved > 0 ? 1 : -1);
        }
      }
    });
    const lift = (e) => {
      pointers.delete(e.pointerId);
      if (pointers.size < 2) pinchFrom = null;
      if (pointers.size === 0) dragFrom = null;
    };
    canvas.addEventListener('pointerup', lift);
    canvas.addEventListener('pointercancel', lift);
    canvas.addEventListener('wheel', (e) => {
      if (view !== 'track') return;
      e.preventDefault();
      zoom(e.deltaY < 0 ? 1.25 : 0.8);
    }, { passive: false });
  }

  // ---- files ----
  // A file the player gave the page: its path inside what was given (a
  // folder's name first), the File, and, where the browser offers file
  // access, its handle and the handle of the folder it is in, to find its
  // preview beside it and to save back there.
  //   { path, file, handle?, folder? }
  //
  // The module's memory file system holds only what the open design needs
  // (it and the preview beside it, in a folder of their own); whatever else
  // it held is removed, since it never gives memory back by itself.
  let opened = null; // { folder, entry }: the open design's files in memory
  let folderCount = 0;
  const newFolder = () => `/files/${++folderCount}`;

  async function confirmAbandon() {
    const question = session.abandonQuestion();
    return question === undefined || askYesNo(question);
  }

  async function openEntries(entries) {
    if (!entries.length) return;
    if (!(await confirmAbandon())) return;
    const designs = [], previews = [];
    await inSlices(entries, (e) => (rw.namesPreview(e.path) ? previews : designs).push(e));
    if (designs.length === 1 || (designs.length === 0 && previews.length === 1)) {
      await openEntry(designs.length ? designs[0] : previews[0], entries);
    } else if (designs.length > 1) {
      await showCollection(designs, previews);
      answered();
    } else {
      setStatus('Drop one track design at a time');
      answered();
    }
  }

  // Runs work over many items in tasks short enough that the page stays
  // responsive (a folder may hold ten thousand files).
  async function inSlices(items, work) {
    for (let i = 0; i < items.length; i++) {
      work(items[i], i);
      if ((i & 63) === 63) await breathe();
    }
  }

  // Counts the opens whose answer is on the page, dialogs and all, so that
  // whoever drives the page (its tests) knows when to look.
  function answered() {
    document.body.dataset.opens = String(Number(document.body.dataset.opens || 0) + 1);
  }

  const folderPart = (p) => p.slice(0, p.lastIndexOf('/') + 1);

  // The file opened and the one that goes with it (a design's preview, a
  // preview's design), found by the core's spellings among the files given
  // with it or else in its folder.
  async function withCompanion(entry, given) {
    const names = rw.namesPreview(entry.path) ? rw.designCandidates(entry.path) : rw.previewCandidates(entry.path);
    for (const name of names) {
      const there = given.find((g) => g.path === name);
      if (there) return [entry, there];
    }
    if (entry.folder) {
      const inFolder = folderPart(entry.path);
      for (const name of names) {
        const handle = await fileIn(entry.folder, name.slice(inFolder.length));
        if (handle) return [entry, { path: name, file: await handle.getFile(), handle, folder: entry.folder }];
      }
    }
    return [entry];
  }

  async function fileIn(folder, name) {
    try {
      return await folder.getFileHandle(name);
    } catch (e) {
      return null;
    }
  }

  async function openEntry(entry, given) {
    const tooLarge = rw.Session.tooLargeText(entry.path, entry.file.size);
    if (tooLarge) {
      const shown = message(tooLarge);
      answered();
      await shown;
      return;
    }
    const folder = newFolder();
    rw.workIn(folder);
    for (const f of await withCompanion(entry, given)) {
      if (!rw.Session.tooLargeText(f.path, f.file.size)) rw.keepFile(f.path, new Uint8Array(await f.file.arrayBuffer()));
    }
    const reply = session.openFile(entry.path);
    // Refused, the document keeps the design it had, and that one's files.
    if (reply.done) {
      if (opened) rw.removeFolder(opened.folder);
      opened = { folder, entry };
    } else {
      rw.removeFolder(folder);
      if (opened) rw.workIn(opened.folder);
    }
    const shown = report(reply);
    answered();
    await shown;
  }

  // ---- many designs: a table as the tool's scan gives it ----
  const Columns = [
    { key: 'plan', name: 'Plan', sortable: false, width: '72px' },
    { key: 'name', name: 'Name', width: '12em' },
    { key: 'rideType', name: 'Ride type', width: '13em' },
    { key: 'vehicle', name: 'Vehicle', width: '13em' },
    { key: 'edition', name: 'Edition', width: '11em' },
    { key: 'layout', name: 'Layout', width: '6.5em' },
    { key: 'elements', name: 'Elements', width: '6em' },
    { key: 'closed', name: 'Circuit', width: '5.5em' },
    { key: 'tiles', name: 'Tiles', width: '4.5em' },
    { key: 'excitement', name: 'Excitement', width: '7em' },
    { key: 'intensity', name: 'Intensity', width: '6.5em' },
    { key: 'nausea', name: 'Nausea', width: '5.5em' },
    { key: 'preview', name: 'Preview', width: '11em' },
    { key: 'path', name: 'Path', width: '16em' },
  ];
  // Every row one line, as tall as its plan: only the rows in view are
  // drawn, and where each is follows from its place in the order.
  const RowHeight = 56;
  let rowPitch = RowHeight; // as the browser lays a row out, borders and all
  // The longest the page works before the browser may draw and take input.
  const Slice = 20;

  let table = null; // { rows, previews, order } of the table shown
  let tableRun = 0; // a newer table or sort stops an older one's work
  const thumbnails = new Map(); // row -> ImageData, the ones last drawn
  const ThumbnailsKept = 400;

  // Gives the browser its turn: a task of its own, without the wait that
  // nested timeouts get.
  const pause = () => new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });
  // When the page's current task began, as far as the long jobs know: they
  // share it, so that one job's slice does not start afresh inside another's.
  let sliceStart = 0;
  async function breathe(now = false) {
    if (!now && performance.now() - sliceStart <= Slice) return;
    await pause();
    sliceStart = performance.now();
  }

  // Reads the designs a few at a time, each in the memory file system only
  // while it is scanned, with the names of the previews beside them there
  // too (empty) so that the scan names each design's preview.
  async function showCollection(designs, previews) {
    const run = ++tableRun;
    table = null;
    thumbnails.clear();
    const folder = newFolder();
    rw.workIn(folder);
    await inSlices(previews, (p) => rw.markFile(p.path));
    if (run !== tableRun) return;
    const rows = [];
    try {
      for (let i = 0; i < designs.length; i += 16) {
        const batch = designs.slice(i, i + 16);
        const contents = await Promise.all(batch.map((e) => (e.file.size > rw.maxFileSize ? null : e.file.arrayBuffer())));
        if (run !== tableRun) return;
        rw.workIn(folder);
        batch.forEach((entry, j) => {
          let row;
          if (contents[j] === null) {
            row = { path: entry.path, name: entry.path.split('/').pop(), kind: 'unreadable', reason: rw.Session.tooLargeText(entry.path, entry.file.size) };
          } else {
            rw.keepFile(entry.path, new Uint8Array(contents[j]));
            row = rw.scanFile(entry.path);
            rw.removeFolder(entry.path);
          }
          row.entry = entry;
          rows.push(row);
        });
        if (performance.now() - sliceStart > Slice) {
          setStatus(`Reading designs: ${rows.length} of ${designs.length}`);
          await breathe();
          if (run !== tableRun) return;
        }
      }
      await breathe(true);
    } finally {
      rw.removeFolder(folder);
      if (opened) rw.workIn(opened.folder);
    }
    sortKey = 'name';
    sortUp = true;
    const order = await sortedRows(rows, run);
    if (!order) return;
    await breathe(true);
    if (run !== tableRun) return;
    table = { rows, previews, order };
    $('collection').hidden = false;
    drawHead();
    $('table-scroll').scrollTop = 0;
    drawRows();
    setStatus(listedStatus(rows));
    $('collection').scrollIntoView({ block: 'nearest' });
  }

  function listedStatus(rows) {
    const refused = rows.filter((r) => r.kind !== 'design').length;
    const listed = rows.length - refused;
    const count = (n, one, many) => `${n} ${n === 1 ? one : many}`;
    if (!listed) return `No design listed; ${count(refused, 'file', 'files')} refused`;
    return count(listed, 'design', 'designs') + ' listed' + (refused ? `, ${count(refused, 'file', 'files')} refused` : '');
  }

  // Numbers as the page writes them everywhere, whatever the browser's
  // language: the statistics view and the table agree.
  const twoPlaces = (v) => v.toFixed(2);

  function cellText(row, key) {
    const v = row[key];
    if (key === 'closed') return v ? 'closed' : 'open';
    if (key === 'edition') return row.editionNeeds;
    if (typeof v === 'number' && !Number.isInteger(v)) return twoPlaces(v);
    return v === null || v === undefined ? '' : String(v);
  }

  const collator = new Intl.Collator(undefined, { numeric: true });
  function compareRows(a, b) {
    const x = a[sortKey], y = b[sortKey];
    if (x === y) return 0;
    if (x === undefined || x === null) return 1;
    if (y === undefined || y === null) return -1;
    const order = typeof x === 'number' && typeof y === 'number' ? x - y : collator.compare(String(x), String(y));
    return sortUp ? order : -order;
  }

  // A merge sort that stops for the browser between pieces, so that sorting
  // ten thousand rows never holds the page; the same order Array.sort gives
  // (both are stable). Null when a newer table or sort took over.
  async function sortedRows(rows, run) {
    let from = rows.slice();
    const Run = 256;
    const turn = async () => {
      await breathe();
      return run === tableRun;
    };
    for (let lo = 0; lo < from.length; lo += Run) {
      const piece = from.slice(lo, lo + Run).sort(compareRows);
      for (let i = 0; i < piece.length; i++) from[lo + i] = piece[i];
      if (!(await turn())) return null;
    }
    let to = new Array(from.length);
    for (let width = Run; width < from.length; width *= 2) {
      for (let lo = 0; lo < from.length; lo += 2 * width) {
        const mid = Math.min(lo + width, from.length), hi = Math.min(lo + 2 * width, from.length);
        let i = lo, j = mid, k = lo;
        while (k < hi) {
          to[k++] = j >= hi || (i < mid && compareRows(from[i], from[j]) <= 0) ? from[i++] : from[j++];
          if ((k & 1023) === 0 && !(await turn())) return null;
        }
      }
      [from, to] = [to, from];
    }
    return from;
  }

  function drawHead() {
    $('collection-cols').replaceChildren(...Columns.map((c) => {
      const col = document.createElement('col');
      col.style.width = c.width;
      return col;
    }));
    const head = $('collection-table').tHead.rows[0];
    head.replaceChildren(...Columns.map((c) => {
      const th = document.createElement('th');
      th.scope = 'col';
      if (c.sortable === false) { th.textContent = c.name; return th; }
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = c.name;
      b.dataset.key = c.key;
      b.addEventListener('click', () => sortBy(c.key));
      th.append(b);
      th.setAttribute('aria-sort', sortKey === c.key ? (sortUp ? 'ascending' : 'descending') : 'none');
      return th;
    }));
  }

  async function sortBy(key) {
    if (!table) return;
    const run = ++tableRun;
    sortUp = sortKey === key ? !sortUp : true;
    sortKey = key;
    drawHead();
    $('collection-table').tHead.querySelector(`[data-key="${key}"]`).focus();
    const order = await sortedRows(table.rows, run);
    if (!order) return;
    await breathe(true);
    if (run !== tableRun) return;
    table.order = order;
    drawRows();
    document.body.dataset.sorts = String(Number(document.body.dataset.sorts || 0) + 1);
  }

  function spacer(height) {
    const tr = document.createElement('tr');
    tr.className = 'spacer';
    tr.setAttribute('aria-hidden', 'true');
    const td = document.createElement('td');
    td.colSpan = Columns.length;
    td.style.height = `${height}px`;
    tr.append(td);
    return tr;
  }

  function drawRows() {
    if (!table) return;
    const scroller = $('table-scroll');
    const order = table.order;
    const first = Math.max(0, Math.floor(scroller.scrollTop / rowPitch) - 4);
    const last = Math.min(order.length, first + Math.ceil((scroller.clientHeight || 600) / rowPitch) + 8);
    const body = $('collection-table').tBodies[0];
    body.replaceChildren(spacer(first * rowPitch), ...order.slice(first, last).map(rowElement), spacer((order.length - last) * rowPitch));
    $('collection-table').setAttribute('aria-rowcount', String(order.length + 1));
    // The spacers stand for rows at the pitch the browser gives them.
    const laid = last - first > 2 ? body.rows[2].getBoundingClientRect().height : 0;
    if (laid && Math.abs(laid - rowPitch) > 0.01) {
      rowPitch = laid;
      drawRows();
    }
  }

  function cell(text) {
    const td = document.createElement('td');
    td.textContent = text;
    // Cut to one line; the whole text is the tooltip.
    if (text) td.title = text;
    return td;
  }

  function rowElement(row, at) {
    const tr = document.createElement('tr');
    tr.style.height = `${RowHeight}px`;
    const plan = document.createElement('td');
    if (row.hasTrack) plan.append(thumbnailOf(row));
    const name = document.createElement('td');
    const b = document.createElement('button');
    b.type = 'button';
    b.className = 'open-row';
    b.textContent = row.name;
    b.title = row.name;
    b.addEventListener('click', (e) => { e.stopPropagation(); openRow(row); });
    name.append(b);
    tr.append(plan, name);
    if (row.kind !== 'design') {
      // What is wrong with it, across the rest of the row.
      const reason = cell(row.reason);
      reason.className = 'refused';
      reason.colSpan = Columns.length - 2;
      tr.append(reason);
    } else {
      for (const c of Columns.slice(2)) {
        const td = cell(cellText(row, c.key));
        if (c.key === 'edition' && row.editionWhy) td.title = row.editionWhy;
        tr.append(td);
      }
    }
    tr.addEventListener('click', () => openRow(row));
    return tr;
  }

  function thumbnailOf(row) {
    const canvas = document.createElement('canvas');
    canvas.className = 'thumb';
    canvas.width = 64;
    canvas.height = 50;
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', `Plan of ${row.name}`);
    const kept = thumbnails.get(row);
    if (kept) {
      canvas.getContext('2d').putImageData(kept, 0, 0);
      // Drawn again, it is among the last drawn.
      thumbnails.delete(row);
      thumbnails.set(row, kept);
    } else {
      drawThumbnail(row, canvas);
    }
    return canvas;
  }

  // The plan is drawn from the file when its row comes into view, and kept
  // for a while: ten thousand plans held at once would be most of the
  // page's memory.
  // One after another, in slices: a screenful of plans drawn at once would
  // hold the page as long as a table built at once.
  const thumbnailQueue = [];
  let drawingThumbnails = false;
  function drawThumbnail(row, canvas) {
    thumbnailQueue.push({ row, canvas });
    // Begun once the rows being made are on the page.
    if (!drawingThumbnails) {
      drawingThumbnails = true;
      pause().then(drawThumbnails);
    }
  }

  async function drawThumbnails() {
    while (thumbnailQueue.length) {
      const { row, canvas } = thumbnailQueue.shift();
      if (!canvas.isConnected) continue;
      const bytes = new Uint8Array(await row.entry.file.arrayBuffer());
      if (!canvas.isConnected) continue;
      const plan = rw.thumbnail(bytes);
      if (!plan) continue;
      paintRgb(canvas, plan);
      thumbnails.set(row, canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height));
      while (thumbnails.size > ThumbnailsKept) thumbnails.delete(thumbnails.keys().next().value);
      canvas.dataset.drawn = 'true';
      await breathe();
    }
    drawingThumbnails = false;
  }

  async function openRow(row) {
    if (!(await confirmAbandon())) return;
    view = view === 'statistics' ? view : 'editing';
    await openEntry(row.entry, table ? table.previews : []);
    $('ride-type').focus();
  }

  // ---- dropping files and folders ----
  async function entriesOfDrop(roots) {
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
    for (const root of roots) await walk(root, '');
    return out;
  }

  function listOf(files) {
    return [...files].map((file) => ({ path: file.webkitRelativePath || file.name, file }));
  }

  // ---- file access: opening from and saving into the player's folders ----
  // Where the browser lets the page, it reads and writes the player's files
  // where they are (Chromium-based browsers); elsewhere Open reads copies and
  // Save downloads.
  const fileAccess = () => typeof window.showOpenFilePicker === 'function' && typeof window.showSaveFilePicker === 'function'
    && typeof window.showDirectoryPicker === 'function';
  const DesignTypes = [{ description: 'Track designs and their previews', accept: { 'application/octet-stream': ['.td4', '.TD4', '.tp4', '.TP4'] } }];
  const SaveTypes = { design: [{ description: 'Track design', accept: { 'application/octet-stream': ['.TD4'] } }],
    preview: [{ description: 'Track design preview', accept: { 'application/octet-stream': ['.TP4'] } }] };

  // The folder last opened (the game's Tracks folder, as a rule), kept in
  // the browser's storage across visits.
  const remembered = {
    db: null,
    async store() {
      if (!this.db) {
        this.db = await new Promise((ok, fail) => {
          const request = indexedDB.open('ridewright', 1);
          request.onupgradeneeded = () => request.result.createObjectStore('folders');
          request.onsuccess = () => ok(request.result);
          request.onerror = () => fail(request.error);
        });
      }
      return this.db;
    },
    async get() {
      try {
        const db = await this.store();
        return await new Promise((ok, fail) => {
          const request = db.transaction('folders').objectStore('folders').get('tracks');
          request.onsuccess = () => ok(request.result || null);
          request.onerror = () => fail(request.error);
        });
      } catch (e) {
        return null;
      }
    },
    async set(folder) {
      try {
        const db = await this.store();
        await new Promise((ok, fail) => {
          const t = db.transaction('folders', 'readwrite');
          t.objectStore('folders').put(folder, 'tracks');
          t.oncomplete = () => ok();
          t.onerror = () => fail(t.error);
        });
      } catch (e) {
        // Not remembered: the next pick starts elsewhere, nothing worse.
      }
    },
  };

  async function entriesOfFolder(root) {
    const out = [];
    const walk = async (folder, prefix) => {
      for await (const handle of folder.values()) {
        if (handle.kind === 'file') out.push({ path: prefix + handle.name, file: await handle.getFile(), handle, folder });
        else await walk(handle, prefix + handle.name + '/');
      }
    };
    await walk(root, root.name + '/');
    return out;
  }

  // The remembered folder, when the player already let the page use it.
  async function grantedFolder(mode = 'read') {
    const folder = await remembered.get();
    if (!folder || !folder.queryPermission) return null;
    return (await folder.queryPermission({ mode })) === 'granted' ? folder : null;
  }

  // The folder a file is in, when the page holds a handle to a folder
  // around it.
  async function folderHolding(handle, folders) {
    for (const folder of folders) {
      if (!folder) continue;
      const parts = await folder.resolve(handle).catch(() => null);
      if (!parts) continue;
      let at = folder;
      for (const part of parts.slice(0, -1)) at = await at.getDirectoryHandle(part);
      return at;
    }
    return null;
  }

  async function entriesOfHandles(handles) {
    const folders = [await grantedFolder()];
    return Promise.all(handles.map(async (handle) => ({
      path: handle.name, file: await handle.getFile(), handle, folder: await folderHolding(handle, folders),
    })));
  }

  async function pickFiles() {
    if (!fileAccess()) { $('open-input').click(); return; }
    let handles;
    try {
      handles = await window.showOpenFilePicker({ id: 'designs', multiple: true, types: DesignTypes, startIn: (await remembered.get()) || 'documents' });
    } catch (e) {
      return; // the player closed the chooser
    }
    await openEntries(await entriesOfHandles(handles));
  }

  async function pickFolder() {
    if (!fileAccess()) { $('folder-input').click(); return; }
    let folder;
    try {
      folder = await window.showDirectoryPicker({ id: 'tracks', mode: 'readwrite', startIn: (await remembered.get()) || 'documents' });
    } catch (e) {
      return;
    }
    await remembered.set(folder);
    await openEntries(await entriesOfFolder(folder));
  }

  async function writeFile(handle, bytes) {
    const out = await handle.createWritable();
    await out.write(bytes);
    await out.close();
  }

  // Plays a reply's steps and asks its question until one has none; that
  // last reply is given back unplayed.
  async function settled(reply) {
    while (reply.question !== undefined) {
      await report({ steps: reply.steps });
      reply = session.answer(await askYesNo(reply.question));
    }
    return reply;
  }

  // Save as the window saves: a chooser named and placed as the design is
  // (it asks before the design replaces a file), then the preview beside
  // it when it changed, asking before it replaces one there.
  async function saveIntoFolder() {
    const entry = opened && opened.entry;
    let target;
    try {
      target = await window.showSaveFilePicker({ id: 'designs', suggestedName: session.state().shownName, types: SaveTypes.design,
        startIn: (entry && entry.handle) || (await remembered.get()) || 'documents' });
    } catch (e) {
      return;
    }
    const folder = await folderHolding(target, [entry && entry.folder, await grantedFolder('readwrite')]);
    const memory = newFolder();
    rw.workIn(memory);
    if (folder) {
      for (const name of rw.previewCandidates(target.name)) if (await fileIn(folder, name)) rw.markFile(name);
    }
    let reply = await settled(session.saveAt(target.name));
    if (reply.done) {
      // The design counts as saved only once its files are where the
      // player put them: a write that fails keeps every change to save.
      try {
        for (const f of rw.writtenFiles(memory)) {
          if (f.path === target.name) await writeFile(target, f.bytes);
          else if (folder) await writeFile(await folder.getFileHandle(f.path, { create: true }), f.bytes);
          else await savePicked(f, target);
        }
        const counted = session.savedWritten();
        reply = { done: true, steps: reply.steps.concat(counted.steps) };
      } catch (e) {
        reply = session.savedNotWritten(e.message);
      }
    }
    if (reply.done) {
      if (opened) rw.removeFolder(opened.folder);
      opened = { folder: memory, entry: { path: target.name, file: null, handle: target, folder } };
    } else {
      rw.removeFolder(memory);
      if (opened) rw.workIn(opened.folder);
    }
    await report(reply);
    document.body.dataset.saves = String(Number(document.body.dataset.saves || 0) + 1);
  }

  // A preview whose design went to a folder the page holds no handle to:
  // the player puts it beside the design with a chooser of its own.
  async function savePicked(f, beside) {
    let handle;
    try {
      handle = await window.showSaveFilePicker({ id: 'designs', suggestedName: f.path, types: SaveTypes.preview, startIn: beside });
    } catch (e) {
      // Without a place the preview is not saved, so neither is the design
      // as a whole: it stays a change to save.
      throw new Error(`${f.path} was given no place beside it`);
    }
    await writeFile(handle, f.bytes);
  }

  // Files the installed page is opened with (a design double-clicked, or
  // "Open with"): opened as if picked.
  function takeLaunches() {
    if (!('launchQueue' in window)) return;
    window.launchQueue.setConsumer(async (launch) => {
      if (!launch.files || !launch.files.length) return;
      await openEntries(await entriesOfHandles(launch.files));
    });
  }

  // ---- commands ----
  const act = (f) => async () => { if (session.state().loaded) await report(f()); };

  function stepSpeed(steps) {
    if ($('speed-field').hidden) return;
    report(session.stepSpeed(steps));
  }

  async function save() {
    if (!session.state().loaded) return;
    if (fileAccess()) {
      await saveIntoFolder();
      return;
    }
    if (opened) rw.workIn(opened.folder);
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

  let drawPending = false;

  function wire() {
    $('picture-input').accept = rw.pictureAccept();
    $('open').addEventListener('click', pickFiles);
    $('open-folder').addEventListener('click', pickFolder);
    $('table-scroll').addEventListener('scroll', () => {
      if (!drawPending) requestAnimationFrame(() => { drawPending = false; drawRows(); });
      drawPending = true;
    });
    for (const id of ['open-input', 'folder-input']) {
      $(id).addEventListener('change', async (e) => {
        const entries = listOf(e.target.files);
        e.target.value = '';
        await openEntries(entries);
      });
    }
    $('save').addEventListener('click', save);
    // On a phone the tools fold into a menu, so that the design is on screen.
    $('tools-menu').addEventListener('click', () => {
      const open = $('tools').classList.toggle('open');
      $('tools-menu').setAttribute('aria-expanded', String(open));
    });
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
    // The view tabs as one control: the arrow keys move between them.
    const tabOrder = ['editing', 'statistics', 'preview', 'plan', 'track'];
    document.querySelector('[role=tablist]').addEventListener('keydown', (e) => {
      const at = tabOrder.indexOf(view);
      const to = { ArrowRight: at + 1, ArrowDown: at + 1, ArrowLeft: at - 1, ArrowUp: at - 1, Home: 0, End: tabOrder.length - 1 }[e.key];
      if (to === undefined || !session.state().loaded) return;
      e.preventDefault();
      const next = tabOrder[(to + tabOrder.length) % tabOrder.length];
      showView(next);
      $(`tab-${next}`).focus();
    });
    $('turn-left').addEventListener('click', () => turn(-1));
    $('turn-right').addEventListener('click', () => turn(1));
    $('zoom-in').addEventListener('click', () => zoom(1.25));
    $('zoom-out').addEventListener('click', () => zoom(0.8));
    wireTrackGestures($('picture-canvas'));
    window.addEventListener('resize', () => { if (view === 'track') refresh(); });

    document.addEventListener('keydown', (e) => {
      if ($('dialog').open) return;
      const ctrl = e.ctrlKey || e.metaKey;
      const key = e.key.toLowerCase();
      const keys = ctrl ? {
        o: () => $('open').click(), s: save, z: e.shiftKey ? () => $('redo').click() : () => $('undo').click(),
        y: () => $('redo').click(), h: () => $('high-speed').click(),
        // The window's Ctrl+T is the browser's new tab, which never reaches
        // the page: the plan takes the number after the other views'.
        1: () => showView('statistics'), 2: () => showView('editing'), 3: () => showView('preview'), 4: () => showView('track'),
        5: () => showView('plan'),
      } : { '[': () => turn(-1), ']': () => turn(1), '+': () => zoom(1.25), '=': () => zoom(1.25), '-': () => zoom(0.8) };
      const run = keys[key];
      if (!run) return;
      if (!ctrl && e.target instanceof HTMLInputElement) return;
      e.preventDefault();
      run();
    });

    window.addEventListener('resize', () => {
      if (session.state().loaded) for (const id of ['ride-type', 'vehicle', 'mode']) showWholeEntry($(id));
    });

    const zone = document.body;
    zone.addEventListener('dragover', (e) => { e.preventDefault(); $('drop-zone').classList.add('dragging'); });
    zone.addEventListener('dragleave', () => $('drop-zone').classList.remove('dragging'));
    zone.addEventListener('drop', async (e) => {
      e.preventDefault();
      $('drop-zone').classList.remove('dragging');
      // The drop's lists are emptied once this handler has returned: the
      // entries are taken at once, the files only when there are none.
      const items = e.dataTransfer.items;
      const walkable = items.length && items[0].webkitGetAsEntry && items[0].webkitGetAsEntry();
      const roots = walkable ? [...items].map((i) => i.webkitGetAsEntry()) : [];
      const entries = walkable && roots.every((r) => r) ? await entriesOfDrop(roots) : listOf(e.dataTransfer.files);
      await openEntries(entries);
    });
  }

  async function start() {
    // A page opened from a file cannot load its WebAssembly: say so, and how
    // to open it, rather than show buttons that do nothing.
    if (location.protocol === 'file:') {
      document.body.classList.add('from-file');
      $('file-address').hidden = false;
      document.body.dataset.ready = 'file';
      return;
    }
    rw = await createRidewright();
    session = new rw.Session();
    palette = rw.gamePalette();
    wire();
    refresh();
    takeLaunches();
    // When the page first answers the player, for the benchmark.
    document.body.dataset.readyMs = String(Math.round(performance.now()));
    document.body.dataset.ready = 'true';
    if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
      navigator.serviceWorker.register('service-worker.js').catch(() => {});
    }
  }

  start();
})();
