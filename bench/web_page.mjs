// The demo's site in headless Chromium, measured: its transfer size gzipped (the terminal's
// own files apart), the time from navigation to the first display frame that shows the
// menu, and key to screen (PgDn or PgUp in the instructions to the terminal's render that
// shows the turned page). Prints the figures beside their targets.
//   node bench/web_page.mjs SITE NPM_FOLDER [LOADS] [KEYS]
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join, relative, resolve } from "node:path";
import { gzipSync } from "node:zlib";
import { launchChromium, missingComponent } from "../tests/web/browser.mjs";
import { serveFolder } from "../tests/web/static_server.mjs";

const [siteArg, npmArg, loadsArg = "9", keysArg = "200"] = process.argv.slice(2);
const site = resolve(siteArg);
const npm = resolve(npmArg);
const missing = missingComponent(npm, site);
if (missing) {
  console.error(`web_page: ${missing}`);
  process.exit(1);
}

const kTransferTargetBytes = 400 * 1024;
const kFirstFrameTargetMs = 500;
const kKeyTargetMs = 16;

const filesUnder = folder => readdirSync(folder).flatMap(name => {
  const path = join(folder, name);
  return statSync(path).isDirectory() ? filesUnder(path) : [path];
});
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};
const verdict = (value, target) => (value <= target ? "within" : "OVER");

// Transfer size: every file the page fetches, gzipped as a server would send it; the licence
// texts are not fetched.
let ownBytes = 0;
let terminalBytes = 0;
for (const file of filesUnder(site)) {
  const name = relative(site, file);
  if (name.endsWith("LICENSE")) continue;
  const size = gzipSync(readFileSync(file), { level: 9 }).length;
  if (name.startsWith("xterm/")) terminalBytes += size;
  else ownBytes += size;
}
console.log(`transfer size, gzipped: ${(ownBytes / 1024).toFixed(1)} KB without xterm.js ` +
            `(target at most ${kTransferTargetBytes / 1024} KB: ${verdict(ownBytes, kTransferTargetBytes)}); ` +
            `xterm.js and its WebGL renderer ${(terminalBytes / 1024).toFixed(1)} KB more`);

const server = await serveFolder(site);
const { browser, close } = await launchChromium(npm);
try {
  // The first display frame whose screen shows the menu, timed from navigation's start.
  const firstFrames = [];
  for (let load = 0; load < Number(loadsArg); ++load) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      const watch = () => {
        const terminal = window.textshell?.terminal;
        const line = terminal?.buffer.active.getLine(24)?.translateToString() ?? "";
        if (line.includes("Press number to select")) window.firstMenuFrame = performance.now();
        else requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    });
    await page.goto(`${server.url}index.html`);
    await page.waitForFunction(() => window.firstMenuFrame !== undefined, { timeout: 20000 });
    firstFrames.push(await page.evaluate(() => window.firstMenuFrame));
    await page.close();
  }
  console.log(`navigation to the first menu frame: median ${percentile(firstFrames, 50).toFixed(1)} ms, ` +
              `slowest ${Math.max(...firstFrames).toFixed(1)} ms of ${firstFrames.length} loads ` +
              `(target at most ${kFirstFrameTargetMs} ms: ${verdict(percentile(firstFrames, 50), kFirstFrameTargetMs)})`);

  // Key to screen: from the key's event in the page to the render that shows the new page
  // number on the footer row.
  const page = await browser.newPage();
  await page.goto(`${server.url}index.html`);
  await page.waitForFunction(() => window.textshell?.terminal?.buffer.active.getLine(24)
    ?.translateToString().includes("Press number to select"), { timeout: 20000 });
  await page.keyboard.press("2");
  await page.waitForFunction(() => window.textshell.terminal.buffer.active.getLine(24)
    .translateToString().includes("Page 1 of"), { timeout: 20000 });
  await page.evaluate(() => {
    const terminal = window.textshell.terminal;
    window.keyTimes = [];
    let pressed = null;
    window.addEventListener("keydown", event => { pressed = { at: performance.now(), want: event.key }; }, true);
    terminal.onRender(() => {
      if (pressed === null) return;
      const footer = terminal.buffer.active.getLine(24).translateToString();
      const page = Number(/Page (\d+) of/.exec(footer)?.[1]);
      if (page !== window.expectedPage) return;
      window.keyTimes.push(performance.now() - pressed.at);
      pressed = null;
    });
  });
  const pages = await page.evaluate(() =>
    Number(/Page \d+ of (\d+)/.exec(window.textshell.terminal.buffer.active.getLine(24).translateToString())[1]));
  let current = 1;
  let direction = 1;
  for (let key = 0; key < Number(keysArg); ++key) {
    if (current + direction < 1 || current + direction > pages) direction = -direction;
    current += direction;
    await page.evaluate(expected => { window.expectedPage = expected; }, current);
    const before = await page.evaluate(() => window.keyTimes.length);
    await page.keyboard.press(direction > 0 ? "PageDown" : "PageUp");
    await page.waitForFunction(count => window.keyTimes.length > count, { timeout: 5000 }, before);
  }
  const times = await page.evaluate(() => window.keyTimes);
  const p99 = percentile(times, 99);
  console.log(`key to screen (PgDn/PgUp in the instructions to the terminal's render): median ` +
              `${percentile(times, 50).toFixed(2)} ms, 99th percentile ${p99.toFixed(2)} ms of ${times.length} keys ` +
              `(target p99 at most ${kKeyTargetMs} ms: ${verdict(p99, kKeyTargetMs)})`);
} finally {
  await close();
  await server.close();
}
