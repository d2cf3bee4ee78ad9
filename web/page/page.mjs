// The page: the site's table and data folder, the terminal, and the shell started with the
// query string's arguments (?args=A+B). The terminal stays at window.textshell.terminal, so
// that an embedding page or a test can read the screen.
import { Terminal } from "./xterm/xterm.mjs";
import { WebglAddon } from "./xterm/addon-webgl.mjs";
import { KeyQueue, prepareRuntime, runProgram } from "./programs.mjs";
import { Printouts } from "./printout.mjs";
import { startBlinking } from "./blink.mjs";

const kColumns = 80;
const kRows = 25;
// The keys a PC program reads that a browser would otherwise act on itself.
const kProgramKeys = new Set(["PageUp", "PageDown", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Home",
                              "End", "Escape", "Insert", "Delete", "Tab", "Backspace"]);
// A data file's name as shlkit web lists it: one name in the data folder, nothing more.
const kDataFileName = /^[^/\\]+$/;

const state = (window.textshell = { terminal: null, ended: null, printed: [], started: [] });

function showMessage(text) {
  const message = document.getElementById("message");
  message.textContent = text;
  message.hidden = false;
}

// The site's table, and its data files, fetched as soon as the table names them.
function readSite() {
  const table = fetch("site.json").then(async response => {
    if (!response.ok) throw new Error(`site.json: ${response.status} ${response.statusText}`);
    return response.json();
  });
  const files = table.then(async site => {
    const loaded = new Map();
    await Promise.all((site.files ?? []).map(async name => {
      if (typeof name !== "string" || !kDataFileName.test(name) || name === "." || name === "..") return;
      const file = await fetch("data/" + encodeURIComponent(name));
      if (!file.ok) throw new Error(`${name}: ${file.status} ${file.statusText}`);
      loaded.set(name, new Uint8Array(await file.arrayBuffer()));
    }));
    return loaded;
  });
  return { table, files };
}

function openTerminal() {
  const terminal = new Terminal({
    cols: kColumns, rows: kRows, scrollback: 0,
    fontFamily: '"PC Glyphs", monospace', fontSize: 16, lineHeight: 1, letterSpacing: 0,
    customGlyphs: true, drawBoldTextInBrightColors: false, minimumContrastRatio: 1,
    cursorBlink: true, cursorStyle: "underline",
    theme: { background: "#000000", foreground: "#aaaaaa", cursor: "#aaaaaa" },
    allowProposedApi: true,  // decorations, which blinking text is drawn with
  });
  terminal.open(document.getElementById("screen"));
  // Box lines, blocks and shades drawn cell-exact by the WebGL renderer; the default renderer
  // takes over where WebGL is missing or lost.
  try {
    const webgl = new WebglAddon();
    webgl.onContextLoss(() => webgl.dispose());
    terminal.loadAddon(webgl);
    state.renderer = "webgl";
  } catch (error) {
    state.renderer = "dom";
  }
  // The program's keys, not the browser's: no scrolling, no going back, no help page.
  terminal.attachCustomKeyEventHandler(event => {
    if (event.type === "keydown" && (kProgramKeys.has(event.key) || /^F([1-9]|1[0-2])$/.test(event.key)))
      event.preventDefault();
    return true;
  });
  startBlinking(terminal);
  return terminal;
}

// The whole screen in the window, its shape kept: the font size that comes nearest, so the
// glyphs stay sharp, then a scale for the rest.
function fitScreen(terminal) {
  const screen = document.getElementById("screen");
  const frame = document.getElementById("screen-frame");
  const room = {
    width: window.innerWidth,
    height: window.innerHeight - document.getElementById("ended").offsetHeight - 40,
  };
  screen.style.transform = "none";
  const measure = () => terminal.element.querySelector(".xterm-screen").getBoundingClientRect();
  let box = measure();
  const fontSize = Math.max(6, Math.floor(terminal.options.fontSize * Math.min(room.width / box.width, room.height / box.height)));
  if (fontSize !== terminal.options.fontSize) {
    terminal.options.fontSize = fontSize;
    box = measure();
  }
  state.scale = Math.max(0.1, Math.min(room.width / box.width, room.height / box.height));
  screen.style.transform = `scale(${state.scale})`;
  frame.style.width = `${box.width * state.scale}px`;
  frame.style.height = `${box.height * state.scale}px`;
}

async function runShell({ table, files }, terminal, keys, printouts) {
  const query = new URLSearchParams(window.location.search).get("args") ?? "";
  let program = { entry: "start", args: ["start", ...query.split(" ").filter(arg => arg !== "")] };
  let code = 0;
  while (program !== null) {
    state.started.push({ entry: program.entry, args: program.args });
    const ended = await runProgram({
      ...program, files, table, terminal, keys,
      onPrint: bytes => {
        state.printed.push(bytes);
        printouts.add(bytes);
      },
    });
    code = ended.code;
    program = ended.next;
  }
  return code;
}

async function main() {
  // The site's files, the runtime's compilation and the font, all at once; the data files
  // are on their way before the terminal takes the page's attention.
  const site = readSite();
  site.files.catch(() => {});
  prepareRuntime().catch(() => {});
  await Promise.all([document.fonts.load('16px "PC Glyphs"'), site.table]);
  const terminal = openTerminal();
  state.terminal = terminal;
  fitScreen(terminal);
  window.addEventListener("resize", () => fitScreen(terminal));
  terminal.focus();
  const keys = new KeyQueue();
  const encoder = new TextEncoder();
  terminal.onData(data => keys.push(encoder.encode(data)));
  const printouts = new Printouts(document.getElementById("printouts"));
  const loaded = { table: (await site.table).programs ?? {}, files: await site.files };
  const again = document.getElementById("again");
  for (;;) {
    const code = await runShell(loaded, terminal, keys, printouts);
    state.ended = { code };
    document.getElementById("ended-text").textContent = `The program has ended (exit code ${code}).`;
    document.getElementById("ended").hidden = false;
    fitScreen(terminal);
    again.focus();
    await new Promise(resolve => again.addEventListener("click", resolve, { once: true }));
    document.getElementById("ended").hidden = true;
    state.ended = null;
    fitScreen(terminal);
    terminal.reset();
    terminal.focus();
  }
}

main().catch(error => {
  state.error = String(error);
  showMessage(`The page could not start the shell: ${error.message ?? error}`);
});
