// The browser build's figures, each beside its floor where it has one, from one run (bench/web.sh
// serves the build and bench/floor-web/ with our service and runs this):
//   first picture after navigation with an empty cache (loopback, and Chromium's emulation of a
//   9 Mbit/s link with 40 ms of latency), as a ratio to a minimal WebGL 2 page's;
//   bytes over the wire for the first start (until the network is idle), and the wasm compressed;
//   the second world's package fetched as when that world first opens, and its time;
//   CPU of an idle page (the splash at rest), as a share of one core;
//   frames drawn per second while a level is played, at 390×844 CSS pixels and a ratio of 3.
// Rounds are interleaved (game, floor, game, floor...) and medians printed.
//
// Usage: node web.mjs URL ROUNDS PLAYWRIGHT_CORE
import { pathToFileURL } from "node:url";
import { existsSync } from "node:fs";
import path from "node:path";

const [base, roundsText, playwrightDir] = process.argv.slice(2);
const rounds = Number(roundsText || 5);
const { chromium } = await import(pathToFileURL(path.join(playwrightDir, "index.mjs")).href);

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":"))
    if (existsSync(path.join(dir, "chromium"))) return path.join(dir, "chromium");
  throw new Error("no chromium on PATH");
}

const browser = await chromium.launch({
  executablePath: findChromium(),
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic"],
});
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };

// A fresh context is an empty cache. Returns the mark's time after navigation and the bytes
// received until the network was idle.
async function firstPicture(url, mark, throttle) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  if (throttle)
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 40,
      downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 });
  let bytes = 0;
  cdp.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
  await page.goto(url);
  await page.waitForFunction((m) => performance.getEntriesByName(m).length > 0, mark, { timeout: 60000, polling: 20 });
  const ms = await page.evaluate((m) => performance.getEntriesByName(m)[0].startTime, mark);
  const before = bytes;  // what came before the first picture: the page, the code and the assets
  await page.waitForLoadState("networkidle");
  await context.close();
  return { ms, bytes: before, all: bytes };
}

const game = base + "/?nocache=1";
const floor = base + "/floor/";
const results = { game: [], floor: [], gameSlow: [], floorSlow: [], bytes: [], all: [] };
for (let i = 0; i < rounds; ++i) {
  const g = await firstPicture(game, "ferlow-first-picture", false);
  results.game.push(g.ms);
  results.bytes.push(g.bytes);
  results.all.push(g.all);
  results.floor.push((await firstPicture(floor, "floor-first-picture", false)).ms);
  results.gameSlow.push((await firstPicture(game, "ferlow-first-picture", true)).ms);
  results.floorSlow.push((await firstPicture(floor, "floor-first-picture", true)).ms);
}

// CPU of the idle splash: the page's main-thread task time over ten seconds of rest.
async function idleCpu() {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Performance.enable");
  await page.goto(game);
  await page.waitForFunction(() => performance.getEntriesByName("ferlow-first-picture").length > 0);
  await page.waitForTimeout(5000);  // the splash's own motion settles
  const task = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const t0 = await task(), w0 = Date.now();
  await page.waitForTimeout(10000);
  const share = (await task() - t0) / ((Date.now() - w0) / 1000);
  await context.close();
  return share * 100;
}

// A level while it is played by itself: the browser's frames per second (the animation frames it
// gave the page) and the game's own (the frames that changed and were drawn).
async function levelFps() {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(base + "/?nocache=1&level=2&autoplay=1");
  await page.waitForFunction(() => (Module.framesDrawn || 0) > 0, null, { timeout: 60000 });
  await page.evaluate(() => { window.ticks = 0; const tick = () => { window.ticks++; requestAnimationFrame(tick); }; requestAnimationFrame(tick); });
  await page.waitForTimeout(2000);
  const read = () => page.evaluate(() => [window.ticks, Module.framesDrawn]);
  const [t0, f0] = await read(), w0 = Date.now();
  await page.waitForTimeout(5000);
  const [t1, f1] = await read(), seconds = (Date.now() - w0) / 1000;
  await context.close();
  return { browser: (t1 - t0) / seconds, drawn: (f1 - f0) / seconds };
}

// The second world's package, fetched as the game fetches it when that world is first opened:
// milliseconds from the request to its last byte (loopback, and the throttled link), and its
// bytes over the wire.
async function laterPackage(throttle) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  await page.goto(game);
  await page.waitForFunction(() => performance.getEntriesByName("ferlow-first-picture").length > 0, null, { timeout: 60000 });
  await page.waitForLoadState("networkidle");
  if (throttle)
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 40,
      downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 });
  let bytes = 0;
  cdp.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
  const ms = await page.evaluate(async () => {
    const t0 = performance.now();
    await (await fetch(FILES["efficienza.data"])).arrayBuffer();
    return performance.now() - t0;
  });
  await context.close();
  return { ms, bytes };
}
const later = { fast: [], slow: [], bytes: [] };
for (let i = 0; i < rounds; ++i) {
  const fast = await laterPackage(false);
  later.fast.push(fast.ms);
  later.bytes.push(fast.bytes);
  later.slow.push((await laterPackage(true)).ms);
}

const cpu = [];
for (let i = 0; i < 3; ++i) cpu.push(await idleCpu());
const fps = await levelFps();
await browser.close();

const g = median(results.game), f = median(results.floor), gs = median(results.gameSlow), fs = median(results.floorSlow);
console.log(`first picture, loopback, empty cache: ${g.toFixed(0)} ms; WebGL 2 floor ${f.toFixed(0)} ms; ratio ${(g / f).toFixed(2)} (goal 1.0 s)`);
console.log(`first picture, 9 Mbit/s and 40 ms:     ${gs.toFixed(0)} ms; WebGL 2 floor ${fs.toFixed(0)} ms; ratio ${(gs / fs).toFixed(2)}`);
console.log(`first start over the wire: ${(median(results.bytes) / 1e6).toFixed(2)} MB before the first picture (goal 4 MB); ${(median(results.all) / 1e6).toFixed(2)} MB until the network is idle`);
console.log(`the second world's package: ${(median(later.bytes) / 1e6).toFixed(2)} MB over the wire, ${median(later.fast).toFixed(0)} ms on loopback, ${median(later.slow).toFixed(0)} ms at 9 Mbit/s and 40 ms`);
console.log(`idle splash: ${median(cpu).toFixed(2)} % of a core (goal 2 %)`);
console.log(`level 2 played at 390x844, ratio 3: ${fps.browser.toFixed(1)} frames per second, ${fps.drawn.toFixed(1)} of them drawn anew`);
console.log(`rounds: ${rounds}; game ${results.game.map((x) => x.toFixed(0)).join(" ")}; floor ${results.floor.map((x) => x.toFixed(0)).join(" ")}`);
