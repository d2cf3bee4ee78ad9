// shlkit web on folders made here: its own menu and background in the page (blank cells of
// every background colour, full blocks, blinking text), the shell's load message for a
// folder without MENU.SHL, the failed-start message for a game without a web build; OUT
// refused when not empty, and a shlkit without a web runtime says so.
//   node shlkit_web_test.mjs SHLKIT NPM_FOLDER NATIVE_SCREEN WEB_RUNTIME
// (WEB_RUNTIME: where this shlkit finds the runtime that scripts/build-web.sh builds)
import { execFileSync, spawnSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, unlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { launchChromium, missingComponent } from "./browser.mjs";
import { serveFolder } from "./static_server.mjs";
import { expectScreen, expectText, nativeRun, runChecks } from "./screens.mjs";
import { checkBlinking, checkPixels } from "./pixels.mjs";

const [shlkit, npm, nativeScreen, runtime] = process.argv.slice(2).map(path => resolve(path));
const missing = missingComponent(npm, runtime);
if (missing) {
  console.log(`SKIPPED: ${missing}`);
  process.exit(77);
}

const scratch = mkdtempSync(join(tmpdir(), "textshell-shlkit-web-"));
const kMenu = "^CE^FG4Our own menu, made by the test\n\n^TB51 Only one thing here^EP\n";

// A background (a stored ScreenImage) that the menu leaves visible around its window: five
// blinking yellow full blocks on row 1, blanks of the eight background colours on row 2, and
// two rows of full blocks in two colours on rows 23 and 24.
function testBackground() {
  const image = Buffer.alloc(7 + 4000);
  Buffer.from([0xfd, 0x00, 0xb8, 0x00, 0x00, 0xa0, 0x0f]).copy(image);
  const put = (row, column, character, attribute) => {
    image[7 + ((row - 1) * 80 + column - 1) * 2] = character;
    image[8 + ((row - 1) * 80 + column - 1) * 2] = attribute;
  };
  for (let row = 1; row <= 25; ++row) for (let column = 1; column <= 80; ++column) put(row, column, 0x20, 0x07);
  for (let column = 1; column <= 5; ++column) put(1, column, 0xdb, 0x8e);
  for (let column = 1; column <= 80; ++column) put(2, column, 0x20, (Math.floor((column - 1) / 10) << 4) | 0x0f);
  for (const row of [23, 24]) for (let column = 1; column <= 20; ++column) put(row, column, 0xdb, column <= 10 ? 0x0c : 0x09);
  return image;
}

// A folder that start runs (shlkit init), with the test's menu and background.
function makeFolder(name) {
  const folder = join(scratch, name);
  execFileSync(shlkit, ["init", folder], { stdio: "ignore" });
  writeFileSync(join(folder, "menu-test.txt"), kMenu);
  execFileSync(shlkit, ["convert", join(folder, "menu-test.txt"), join(folder, "MENU.SHL")]);
  writeFileSync(join(folder, "BKGND.SHL"), testBackground());
  return folder;
}

function makeSite(folder, name) {
  const site = join(scratch, name);
  execFileSync(shlkit, ["web", folder, site], { stdio: "ignore" });
  return site;
}

const { browser, close } = await launchChromium(npm);
const servers = [];
async function open(site) {
  const server = await serveFolder(site);
  servers.push(server);
  const page = await browser.newPage();
  await page.goto(`${server.url}index.html`);
  return page;
}

const own = makeFolder("own");
const ownSite = makeSite(own, "own-site");
const noMenu = makeFolder("no-menu");
unlinkSync(join(noMenu, "MENU.SHL"));
const noMenuSite = makeSite(noMenu, "no-menu-site");

await runChecks([
  ["a folder's own menu, as the native shell draws it: its colours, blocks and blinking text", async () => {
    const page = await open(ownSite);
    const menu = nativeRun(nativeScreen, own, ["start"]).cells;
    await expectScreen(page, menu, "own menu");
    await checkPixels(page, menu);
    await checkBlinking(page, menu);
    await page.keyboard.press("5");
    await expectText(page, rows => rows[0].startsWith("SHELL ERROR : Couldn't find executable GAME.EXE") &&
      rows[1].startsWith("GAME.EXE runs outside the browser: this page has no web build of it."),
      "5 without the game's web build");
    await page.close();
  }],
  ["a site table naming a program off the site runs nothing and fetches nothing from it", async () => {
    const table = JSON.parse(readFileSync(join(ownSite, "site.json"), "utf8"));
    for (const elsewhere of ["https://example.invalid/game.mjs", "//example.invalid/game.mjs", "games/../../game.mjs"]) {
      table.programs["GAME.EXE"] = elsewhere;
      writeFileSync(join(ownSite, "site.json"), JSON.stringify(table));
      const page = await open(ownSite);
      const requests = [];
      page.on("request", request => requests.push(request.url()));
      await expectText(page, rows => rows[24].includes("Press"), "the menu");
      await page.keyboard.press("5");
      await expectText(page, rows => rows[1].startsWith("GAME.EXE runs outside the browser"), `5 with GAME.EXE at ${elsewhere}`);
      const strays = requests.filter(url => url.includes("game.mjs") || !url.startsWith("http://127.0.0.1:"));
      if (strays.length > 0) throw new Error(`the page asked for ${strays.join(" ")}`);
      await page.close();
    }
  }],
  ["a folder without MENU.SHL: the shell's load message", async () => {
    const page = await open(noMenuSite);
    await expectScreen(page, nativeRun(nativeScreen, noMenu, ["start"]).cells, "load message");
    await expectText(page, rows => rows[0].startsWith("SHELL ERROR : Can't load file MENU.SHL."), "the message");
    await page.close();
  }],
  ["OUT that is not empty is refused, and nothing is written", async () => {
    const out = join(scratch, "taken");
    mkdirSync(out);
    writeFileSync(join(out, "keep.txt"), "mine");
    const run = spawnSync(shlkit, ["web", own, out], { encoding: "utf8" });
    if (run.status !== 1 || !run.stderr.includes("is not an empty folder")) throw new Error(`exit ${run.status}: ${run.stderr}`);
    if (existsSync(join(out, "site.json"))) throw new Error("site.json written into a folder that was not empty");
  }],
  ["a shlkit without a web runtime says so", async () => {
    const bin = join(scratch, "bin");
    mkdirSync(bin);
    copyFileSync(shlkit, join(bin, "shlkit"));
    execFileSync("chmod", ["+x", join(bin, "shlkit")]);
    const run = spawnSync(join(bin, "shlkit"), ["web", own, join(scratch, "never")], { encoding: "utf8" });
    if (run.status !== 1 || run.stderr !== "shlkit web: no web runtime (build it with scripts/build-web.sh)\n")
      throw new Error(`exit ${run.status}: ${run.stderr}`);
    if (existsSync(join(scratch, "never"))) throw new Error("OUT was made");
  }],
], async () => {
  await close();
  for (const server of servers) await server.close();
  rmSync(scratch, { recursive: true, force: true });
});
