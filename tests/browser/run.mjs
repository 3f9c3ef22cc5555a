// The browser build played in a real browser (make test-web): Debian's Chromium, headless, on
// SwiftShader's WebGL, against our own rankings service serving the build and its API on one
// origin. Each test opens the page with ?input=flows/NAME.jsonl, the same input scripts as the
// desktop's --input, and reads the game's result lines from the console.
//
// Lines "//! touch" and "//! type TEXT" after a step make the test act as a player's fingers
// when that step has passed: a real touch on the page at the middle of what the step found, then
// the text typed on the keyboard into the page's input. "//! move" after a move step makes the
// move it names with real touches (a tap, or a finger dragged from block to block). "//! drawn"
// checks that what the step found shows a picture (many colours, not a blank box), "//! fetched
// NAME" that the page has asked for the package NAME (from the network or its cache), and
// "//! picture NAME" saves the page as it is then (into PICTURES, when given).
//
// Usage: node run.mjs --service PATH --web DIR --work DIR [--pictures DIR] [--only NAME]
// (FERLOW_CONSOLE=1 prints everything the page writes to its console.)
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, rmSync, cpSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
for (const needed of ["service", "web", "work"])
  if (!options[needed]) throw new Error(`run.mjs needs --${needed}`);

// Chromium as the machine has it: CHROMIUM names another one.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":")) {
    const candidate = path.join(dir, "chromium");
    if (existsSync(candidate)) return candidate;
  }
  throw new Error("no chromium on PATH (scripts/install-deps web installs it; CHROMIUM names another)");
}

// The served folder: the build and the flows beside it.
const work = path.resolve(options.work);
rmSync(work, { recursive: true, force: true });
const root = path.join(work, "root");
cpSync(path.resolve(options.web), root, { recursive: true });
cpSync(path.join(here, "flows"), path.join(root, "flows"), { recursive: true });

let service = null;
async function startService() {
  const state = path.join(work, "service");
  mkdirSync(state, { recursive: true });
  const child = spawn(options.service, ["--listen", "127.0.0.1:0", "--plain-http", "--web-root", root,
    "--state-dir", state, "--db", `sqlite:${state}/rankings.sqlite3`, "--metrics-listen", "off"],
    { stdio: ["ignore", "ignore", "pipe"] });
  let log = "";
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("the rankings service did not start:\n" + log)), 20000);
    child.stderr.on("data", (chunk) => {
      log += chunk;
      const m = /Answering on (http:\/\/127\.0\.0\.1:\d+)/.exec(log);
      if (m) { clearTimeout(timer); resolve(m[1].replace("127.0.0.1", "localhost")); }
    });
    child.on("exit", (code) => reject(new Error(`the rankings service stopped (${code}):\n${log}`)));
  });
  child.removeAllListeners("exit");
  service = { child, url };
  return url;
}

async function stopService() {
  if (!service) return;
  const { child } = service;
  service = null;
  const gone = new Promise((resolve) => child.once("exit", resolve));
  child.kill("SIGTERM");
  await gone;
}

// The steps of a flow file and what the test does after each (by the step's line).
function actionsOf(flow) {
  const lines = readFileSync(path.join(here, "flows", flow), "utf8").split("\n");
  const actions = new Map();
  let lastStep = 0;
  lines.forEach((text, i) => {
    const m = /^\/\/! (touch|type|move|drawn|fetched|picture)(?: (.*))?$/.exec(text.trim());
    if (!text.trim().startsWith("//") && text.trim()) lastStep = i + 1;
    if (m && lastStep) {
      if (!actions.has(lastStep)) actions.set(lastStep, []);
      actions.get(lastStep).push({ kind: m[1], value: m[2] || "" });
    }
  });
  return { actions, steps: lines.filter((t) => t.trim() && !t.trim().startsWith("//")).length };
}

// Plays one flow in the page; resolves with the result lines once the last step has passed or a
// step has failed.
async function play(page, base, flow, query = "lang=it") {
  const { actions, steps } = actionsOf(flow);
  const results = [];
  const errors = [];
  let settle;
  const done = new Promise((resolve) => (settle = resolve));
  let queue = Promise.resolve();
  const requested = [];
  const onRequest = (request) => requested.push(request.url());
  page.on("request", onRequest);
  const onConsole = (message) => {
    const text = message.text();
    if (process.env.FERLOW_CONSOLE) console.log("console:", text);
    if (message.type() === "error" && !text.startsWith("[")) errors.push(text);
    let result;
    try { result = JSON.parse(text); } catch { return; }
    if (typeof result !== "object" || result === null || !("step" in result) || !("ok" in result)) return;
    results.push(result);
    if (!result.ok) { settle(); return; }
    const todo = actions.get(result.line) || [];
    queue = queue.then(async () => {
      for (const action of todo) await act(page, action, result, requested);
      if (results.length === steps) settle();
    }).catch((error) => { results.push({ ok: false, error: "the test's own action: " + error.message }); settle(); });
  };
  page.on("console", onConsole);
  await page.goto(`${base}/?${query}&input=flows/${flow}`);
  const timeout = setTimeout(() => { results.push({ ok: false, error: `no end after 240 s (${results.length} of ${steps} steps)` }); settle(); }, 240000);
  await done;
  await queue;
  clearTimeout(timeout);
  page.off("console", onConsole);
  page.off("request", onRequest);
  await page.close();
  // The page's main thread never waits on a lock or a thread: the browser freezes meanwhile.
  const blocked = errors.find((e) => e.startsWith("Blocking on the main thread"));
  if (blocked) results.push({ ok: false, error: "the page's main thread blocked: " + blocked });
  const failed = results.find((r) => !r.ok);
  return { ok: !failed && results.length === steps, failed, results, errors };
}

// Where a point of the 1080x1920 canvas (as scripts and result lines name points) is on the page.
function pagePoint(page, [x, y]) {
  return page.evaluate(([x, y]) => {
    const box = document.getElementById("canvas").getBoundingClientRect();
    return { x: box.left + Module.ccall("ferlowPageX", "number", ["number", "number"], [x, y]),
             y: box.top + Module.ccall("ferlowPageY", "number", ["number", "number"], [x, y]) };
  }, [x, y]);
}

// A finger dragged over the page in a dozen steps, through the page's own touch handlers.
async function dragTouch(page, from, to) {
  const cdp = await page.context().newCDPSession(page);
  const at = (p) => [{ x: p.x, y: p.y, id: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: at(from) });
  for (let i = 1; i <= 12; ++i) {
    const p = { x: from.x + (to.x - from.x) * i / 12, y: from.y + (to.y - from.y) * i / 12 };
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: at(p) });
    await page.waitForTimeout(16);
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}

// How many colours the page shows inside a canvas rectangle (its middle part, away from edges),
// read from a screenshot the page decodes itself: a blank box has one or two.
async function coloursIn(page, rect) {
  const a = await pagePoint(page, [rect[0] + rect[2] * 0.2, rect[1] + rect[3] * 0.2]);
  const b = await pagePoint(page, [rect[0] + rect[2] * 0.8, rect[1] + rect[3] * 0.8]);
  const view = page.viewportSize();
  const clip = { x: Math.max(0, a.x), y: Math.max(0, a.y) };
  clip.width = Math.min(view.width, b.x) - clip.x;
  clip.height = Math.min(view.height, b.y) - clip.y;
  if (clip.width < 4 || clip.height < 4) throw new Error("the rectangle is not on the page");
  const png = (await page.screenshot({ clip })).toString("base64");
  return page.evaluate(async (png) => {
    const picture = new Image();
    picture.src = "data:image/png;base64," + png;
    await picture.decode();
    const canvas = new OffscreenCanvas(picture.width, picture.height);
    const g = canvas.getContext("2d");
    g.drawImage(picture, 0, 0);
    const px = g.getImageData(0, 0, picture.width, picture.height).data;
    const seen = new Set();
    for (let i = 0; i < px.length; i += 4) seen.add((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | px[i + 2] >> 3);
    return seen.size;
  }, png);
}

let lastTouch = null;
async function act(page, action, result, requested) {
  if (action.kind === "touch") {
    const rect = result.target && result.target.rect;
    if (!rect) throw new Error(`line ${result.line} found nothing to touch`);
    const at = await pagePoint(page, [rect[0] + rect[2] / 2, rect[1] + rect[3] / 2]);
    await page.touchscreen.tap(at.x, at.y);
    lastTouch = at;
  } else if (action.kind === "move") {
    if (result.tap) {
      const at = await pagePoint(page, result.tap);
      await page.touchscreen.tap(at.x, at.y);
    } else if (result.drag) {
      await dragTouch(page, await pagePoint(page, result.drag[0]), await pagePoint(page, result.drag[1]));
    } else {
      throw new Error(`line ${result.line} names no move`);
    }
  } else if (action.kind === "drawn") {
    const rect = result.target && result.target.rect;
    if (!rect) throw new Error(`line ${result.line} found nothing to look at`);
    const colours = await coloursIn(page, rect);
    if (colours < 64) throw new Error(`line ${result.line}: ${colours} colours where a picture should be`);
  } else if (action.kind === "fetched") {
    const name = new RegExp("/" + action.value + "\\.[0-9a-f]{12}\\.data$");
    if (!requested.some((url) => name.test(url))) throw new Error(`the page never asked for the package ${action.value}`);
  } else if (action.kind === "type") {
    // The phone's keyboard types into the page's input, which the game's field put over itself
    // when it was touched. A screen still coming in takes no touch: the finger tries again.
    const input = page.locator("#ferlow-text");
    for (let tries = 0; ; ++tries) {
      const shown = await input.waitFor({ state: "visible", timeout: 3000 }).then(() => true, () => false);
      if (shown) break;
      if (tries === 3 || !lastTouch) throw new Error("the page's text input did not come up for the field");
      await page.touchscreen.tap(lastTouch.x, lastTouch.y);
    }
    await page.waitForFunction(() => document.activeElement === document.getElementById("ferlow-text"));
    await page.keyboard.type(action.value, { delay: 30 });
  } else if (action.kind === "picture" && options.pictures) {
    mkdirSync(options.pictures, { recursive: true });
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(options.pictures, action.value) });
  }
}

// A phone: 390×844 CSS pixels at a device pixel ratio of 3, touch only.
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const tests = [
  {
    name: "a new player's first start on a phone, against our service",
    async run(browser, state) {
      state.context = await browser.newContext(phone);
      const page = await state.context.newPage();
      return play(page, await startService(), "first-start.jsonl");
    },
  },
  {
    name: "a reload keeps the player's progress",
    async run(browser, state) {
      const page = await state.context.newPage();
      return play(page, service.url, "returning.jsonl");
    },
  },
  {
    name: "a second-world level opened straight without its package says there is no network and lets the player out",
    async run(browser) {
      // A fresh profile without the service worker (whose fetches the routing would not see),
      // on a network that refuses the second world's package.
      const context = await browser.newContext({ ...phone, serviceWorkers: "block" });
      await context.route(/\/efficienza\.[0-9a-f]{12}\.data$/, (route) => route.abort("internetdisconnected"));
      try {
        const base = service ? service.url : await startService();
        return await play(await context.newPage(), base, "no-package.jsonl", "lang=it&level=14");
      } finally {
        await context.close();
      }
    },
  },
  {
    name: "with the service stopped the game starts from the browser's cache and says it has no network",
    async run(browser, state) {
      const page = await state.context.newPage();
      // The page, the build and the flow come from the browser's cache from now on.
      await page.goto(service.url + "/");
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        const cache = await caches.open("ferlow-test-flows");
        await cache.add("flows/no-service.jsonl");
      });
      const base = service.url;
      await stopService();
      return play(page, base, "no-service.jsonl");
    },
  },
];

const browser = await chromium.launch({
  executablePath: findChromium(),
  // WebGL without a GPU; none of Chromium's own calls to the internet.
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic"],
});
let passed = 0, failed = 0;
const state = {};
try {
  for (const test of tests) {
    if (options.only && !test.name.includes(options.only)) continue;
    const started = Date.now();
    let outcome;
    try { outcome = await test.run(browser, state); } catch (error) { outcome = { ok: false, failed: { error: error.message }, results: [], errors: [] }; }
    const seconds = ((Date.now() - started) / 1000).toFixed(1);
    if (outcome.ok) {
      passed++;
      console.log(`ok: ${test.name} (${outcome.results.length} steps, ${seconds} s)`);
    } else {
      failed++;
      console.log(`FAILED: ${test.name} (${seconds} s)`);
      if (outcome.failed) console.log("  " + (outcome.failed.line ? `line ${outcome.failed.line}: ` : "") + outcome.failed.error);
      for (const e of outcome.errors.slice(0, 10)) console.log("  console: " + e);
    }
  }
} finally {
  await browser.close();
  await stopService();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
