// Debian's chromium, headless, driven by puppeteer-core (the npm folder that
// scripts/build-web.sh fills); nothing is downloaded, no outside host is reached, and the
// profile is a temporary folder removed at the end.
import { mkdtempSync, rmSync, existsSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

export const kChromium = "/usr/bin/chromium";

export async function launchChromium(npmFolder) {
  const puppeteer = createRequire(resolve(npmFolder, "package.json"))("puppeteer-core");
  const profile = mkdtempSync(join(tmpdir(), "textshell-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: kChromium,
    headless: true,
    userDataDir: profile,
    args: ["--headless=new", "--no-sandbox", "--disable-background-networking", "--disable-component-update",
           "--disable-sync", "--no-first-run", "--enable-unsafe-swiftshader"],
  });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// Why the web tests cannot run here, or null. `site`: the site or runtime they need.
export function missingComponent(npmFolder, site) {
  if (!existsSync(kChromium)) return "chromium is not installed (scripts/install-deps.sh web)";
  if (!existsSync(join(npmFolder, "node_modules", "puppeteer-core"))) return "puppeteer-core is not installed (scripts/build-web.sh)";
  if (!existsSync(join(site, "index.html"))) return `nothing built at ${site} (scripts/build-web.sh)`;
  return null;
}

// The terminal's 2,000 cells as the page shows them: the character, and the colours as
// 0xRRGGBB (-1 for the terminal's default), blink.
export function readScreen(page) {
  return page.evaluate(() => {
    const terminal = window.textshell?.terminal;
    if (!terminal) return null;
    const buffer = terminal.buffer.active;
    const rows = [];
    const cell = buffer.getNullCell();
    for (let y = 0; y < terminal.rows; ++y) {
      const line = buffer.getLine(y);
      const row = [];
      for (let x = 0; x < terminal.cols; ++x) {
        line.getCell(x, cell);
        row.push({
          ch: cell.getChars() || " ",
          fg: cell.isFgRGB() ? cell.getFgColor() : -1,
          bg: cell.isBgRGB() ? cell.getBgColor() : -1,
          blink: cell.isBlink() !== 0,
        });
      }
      rows.push(row);
    }
    return rows;
  });
}
