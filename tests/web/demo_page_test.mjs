// The demo's site in headless Chromium, over a private server: the menu, a document page,
// the print dialog and the closing screen equal the native programs' screens cell for cell;
// printing hands the page the spooler's stream; the game gets the page's arguments; the
// closing screen's pixels show the VGA colours and seamless blocks.
//   node demo_page_test.mjs SITE NPM_FOLDER NATIVE_SCREEN DEMO_FOLDER
import { launchChromium, missingComponent } from "./browser.mjs";
import { serveFolder } from "./static_server.mjs";
import { expectScreen, expectText, nativeRun, runChecks } from "./screens.mjs";
import { checkPixels } from "./pixels.mjs";
import { resolve } from "node:path";

const [site, npm, nativeScreen, demo] = process.argv.slice(2);
const missing = missingComponent(npm, site);
if (missing) {
  console.log(`SKIPPED: ${missing}`);
  process.exit(77);
}

const native = (keys, program = ["start", "A", "B"]) => nativeRun(nativeScreen, demo, program, keys);
const server = await serveFolder(resolve(site));
const { browser, close } = await launchChromium(npm);
const page = await browser.newPage();
await page.setViewport({ width: 1000, height: 700 });
// Every request the page makes: all must stay on the site.
const requests = [];
page.on("request", request => requests.push(request.url()));
// Each key pressed, kept to see, once the page has handled it, whether the browser was kept
// from acting on it (the terminal stops its propagation, so it is caught on the way in).
await page.evaluateOnNewDocument(() => {
  window.keysSeen = [];
  window.addEventListener("keydown", event => window.keysSeen.push(event), true);
});
const press = async (...keys) => {
  for (const key of keys) await page.keyboard.press(key);
};
const pageState = () => page.evaluate(() => ({
  ended: window.textshell.ended, started: window.textshell.started,
  printed: window.textshell.printed.map(bytes => new TextDecoder().decode(bytes)),
  sheets: [...document.querySelectorAll(".printout")].map(printout =>
    [...printout.querySelectorAll(".sheet")].map(sheet => sheet.textContent)),
  endedLineShown: !document.getElementById("ended").hidden,
  focused: document.activeElement?.className ?? "",
}));

await runChecks([
  ["the menu, as the native shell draws it, with the keyboard's focus on the terminal", async () => {
    await page.goto(`${server.url}index.html?args=A+B`);
    await expectScreen(page, native([]).cells, "menu");
    const state = await pageState();
    if (!state.focused.includes("xterm-helper-textarea")) throw new Error(`focus is on '${state.focused}'`);
    const outside = requests.filter(url => !url.startsWith(server.url) && !/^(data|blob):/.test(url));
    if (outside.length > 0) throw new Error(`requests outside the site: ${outside.join(" ")}`);
  }],
  ["F1, Home, End, arrows on the menu reach the program (which ignores them), not the browser", async () => {
    await press("F1", "Home", "End", "ArrowDown", "ArrowUp");
    await expectScreen(page, native([]).cells, "menu after keys it ignores");
  }],
  ["2 then PgDn: the instructions' second page", async () => {
    await press("2", "PageDown");
    await expectScreen(page, native(["2", "PgDn"]).cells, "second page");
  }],
  ["PgUp: the first page again; ESC: the menu", async () => {
    await press("PageUp");
    await expectScreen(page, native(["2", "PgDn", "PgUp"]).cells, "first page");
    await press("Escape");
    await expectScreen(page, native([]).cells, "menu after the document");
    const browserKeys = await page.evaluate(() =>
      window.keysSeen.filter(event => event.key.length > 1).map(event => [event.key, event.defaultPrevented]));
    const left = browserKeys.filter(([, prevented]) => !prevented).map(([key]) => key);
    if (browserKeys.length < 8 || left.length > 0) throw new Error(`keys left to the browser: ${left.join(" ")}`);
  }],
  ["ESC while the manual prints cancels it: no printout, the menu back", async () => {
    // ENTER and ESC arrive together, so ESC is waiting when the first document starts.
    await press("4", "1");
    await expectScreen(page, native(["4", "1"]).cells, "manual confirmation");
    await page.evaluate(() => window.textshell.terminal.input("\r\x1b", true));
    await expectScreen(page, native(["4", "1", "ENTER", "ESC"]).cells, "menu after cancelling");
    const state = await pageState();
    if (state.printed.length !== 0 || state.sheets.length !== 0) throw new Error(`${state.printed.length} printouts`);
  }],
  ["4, 1: the print options and the manual's confirmation", async () => {
    await press("4");
    await expectScreen(page, native(["4"]).cells, "print options");
    await press("1");
    await expectScreen(page, native(["4", "1"]).cells, "manual confirmation");
  }],
  ["ENTER prints: the done screen, and printouts that are the spooler's stream", async () => {
    await press("Enter");
    const done = native(["4", "1", "ENTER"]);
    await expectScreen(page, done.cells, "printing done");
    const state = await pageState();
    if (state.printed.join("") !== done.printed) throw new Error("the page's print streams differ from the spooler's");
    const sheets = state.sheets.flat();
    const nativeSheets = done.printed.split("\f").slice(0, -1);
    if (JSON.stringify(sheets) !== JSON.stringify(nativeSheets))
      throw new Error(`the printable view has ${sheets.length} sheets, the stream ${nativeSheets.length}, or their text differs`);
    if (state.sheets.length !== 4) throw new Error(`${state.sheets.length} printed documents, not the manual's 4`);
    // Each document offers the print dialog and its stream as a .txt download.
    const offered = await page.evaluate(async () => Promise.all([...document.querySelectorAll(".printout")].map(async printout => ({
      print: printout.querySelector("button")?.textContent,
      name: printout.querySelector("a[download]")?.download,
      text: await (await fetch(printout.querySelector("a[download]").href)).text(),
    }))));
    offered.forEach((document, i) => {
      if (document.print !== "Print" || !document.name.endsWith(".txt") || document.text !== state.printed[i])
        throw new Error(`document ${i + 1} offers ${JSON.stringify({ print: document.print, name: document.name })}`);
    });
  }],
  ["a key after printing, then ESC: the closing screen from LAST.SHL, and the line to start again", async () => {
    await press("Enter");
    await expectScreen(page, native([]).cells, "menu after printing");
    await press("Escape");
    await expectScreen(page, native([], ["txtview", "LAST.SHL", "ENDSCN.SCN"]).cells, "closing screen");
    await page.waitForFunction(() => window.textshell.ended !== null, { timeout: 5000 });
    const state = await pageState();
    const programs = state.started.map(run => run.entry).join(" ");
    if (programs !== "start txtview") throw new Error(`programs run: ${programs}`);
    if (state.ended.code !== 0 || !state.endedLineShown) throw new Error(`ended ${JSON.stringify(state.ended)}`);
  }],
  ["the closing screen's pixels: VGA backgrounds in blank cells, full blocks without seams", async () => {
    await checkPixels(page, native([], ["txtview", "LAST.SHL", "ENDSCN.SCN"]).cells);
  }],
  ["start again, then 5: the game gets the page's arguments and /DETOUR /NODR", async () => {
    await page.click("#again");
    await expectScreen(page, native([]).cells, "menu after starting again");
    await press("5");
    await expectText(page, rows => rows[2].includes("Started as start with 4 arguments:") &&
      rows[3].includes("1: A") && rows[4].includes("2: B") && rows[5].includes("3: /DETOUR") &&
      rows[6].includes("4: /NODR"), "the game's arguments");
    await press("x");
    await page.waitForFunction(() => window.textshell.ended !== null, { timeout: 10000 });
  }],
], async () => {
  await close();
  await server.close();
});
