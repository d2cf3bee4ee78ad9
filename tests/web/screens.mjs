// The page's screen held against what the native programs draw: cells from native_screen
// (PC character, attribute, glyph) and the VGA palette, which the page must show exactly.
import { execFileSync } from "node:child_process";
import { readScreen } from "./browser.mjs";

export const kVgaPalette = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
const kBlankCharacters = new Set([0x00, 0x20, 0xff]);

// What `native_screen` prints for FOLDER, the program's arguments and the keys.
export function nativeRun(nativeScreen, folder, programArgs, keys = []) {
  const output = execFileSync(nativeScreen, [folder, ...programArgs, "--", ...keys], { encoding: "utf8" });
  const run = JSON.parse(output);
  run.cells = run.cells.map(([pc, attribute, glyph]) => ({ pc, attribute, glyph }));
  return run;
}

// The cells that differ, as lines saying where and how. A blank cell shows only its
// background, so its foreground is not compared.
export function differences(expected, shown) {
  const found = [];
  if (!shown) return ["no terminal on the page"];
  expected.forEach((cell, index) => {
    const row = Math.floor(index / 80);
    const column = index % 80;
    const seen = shown[row][column];
    const want = {
      ch: String.fromCodePoint(cell.glyph),
      fg: kVgaPalette[cell.attribute & 15],
      bg: kVgaPalette[(cell.attribute >> 4) & 7],
      blink: (cell.attribute & 0x80) !== 0,
    };
    const blank = kBlankCharacters.has(cell.pc);
    const same = (blank ? seen.ch === " " || seen.ch === want.ch : seen.ch === want.ch) && seen.bg === want.bg &&
                 (blank || (seen.fg === want.fg && seen.blink === want.blink));
    if (!same) found.push(`row ${row + 1} column ${column + 1}: wanted ${JSON.stringify(want)}, shown ${JSON.stringify(seen)}`);
  });
  return found;
}

// Waits until the page shows `expected` (the terminal writes asynchronously); throws with
// the first differences when it does not within `milliseconds`.
export async function expectScreen(page, expected, what, milliseconds = 10000) {
  const until = Date.now() + milliseconds;
  for (;;) {
    const found = differences(expected, await readScreen(page));
    if (found.length === 0) return;
    if (Date.now() > until)
      throw new Error(`${what}: ${found.length} cells differ from the native screen:\n  ${found.slice(0, 6).join("\n  ")}`);
    await new Promise(resolve => setTimeout(resolve, 25));
  }
}

export async function screenText(page) {
  const screen = await readScreen(page);
  return screen ? screen.map(row => row.map(cell => cell.ch).join("")) : [];
}

// Waits until `test(rows of text)` holds.
export async function expectText(page, test, what, milliseconds = 10000) {
  const until = Date.now() + milliseconds;
  for (;;) {
    const rows = await screenText(page);
    if (rows.length === 25 && test(rows)) return rows;
    if (Date.now() > until) throw new Error(`${what}; the screen shows:\n${rows.join("\n")}`);
    await new Promise(resolve => setTimeout(resolve, 25));
  }
}

// Runs the named checks in order, each after the one before; prints one line per check and
// ends the process: 0 when all passed.
export async function runChecks(checks, cleanUp) {
  let failed = 0;
  for (const [name, check] of checks) {
    try {
      await check();
      console.log(`ok - ${name}`);
    } catch (error) {
      failed += 1;
      console.log(`not ok - ${name}\n${error.stack ?? error}`);
      break;  // later checks build on this one's screen
    }
  }
  await cleanUp();
  process.exit(failed === 0 ? 0 : 1);
}
