// The page's phone figures in one run, on this machine's headless chromium, against the built
// page (build-web/site) served by tests/web/serve.mjs:
//   - first visit and repeat start over a 10 Mbit/s link (40 ms latency): bytes over the wire
//     until the first frame, and the time to it; the repeat start once in the same browser, and
//     once more after the browser was closed and opened again on the same profile (a phone's
//     usual repeat start: nothing of the last visit is left in memory);
//   - an autoplayed week-0 battle at 844 x 390 and a device pixel ratio of 3 with the CPU slowed
//     4 times: frames per second and frame work (median, 95th percentile), at the default drawing
//     scale (2) and at full resolution (?drawing-scale=3);
//   - Lighthouse's mobile run (its own throttling applied to the browser), with its performance
//     score as reported and recomputed with the game's first frame as the largest paint (the
//     canvas is no candidate for it, so Lighthouse takes the "Loading…" text instead).
//   cd tools/measure/web && npm install && node figures.mjs [SITE_DIR] [--lighthouse-only | --battle-only]
//     [--starts N]   the starts only (no battle, no Lighthouse), N times each: every time, the
//                    median and the range (one start on a shared machine is not a figure)
//     --battle-only  the two battles' frames alone (for comparing one change of the drawing)
import fs from 'node:fs';
import lighthouse from 'lighthouse';
import { serve } from '../../../tests/web/serve.mjs';
import { site, phoneViewport, chromiumOn } from './chromium.mjs';

const LINK = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 5e6 / 8 };

const server = await serve(site, 0);
const base = `http://localhost:${server.address().port}/index.html`;
const { profileDir: profile, launch } = chromiumOn('figures');
const out = {};

// One start: bytes over the wire until the first frame, and the time to it.
async function startOnce(browser, query = '') {
  const page = await browser.newPage();
  await page.setViewport(phoneViewport);
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', LINK);
  let wire = 0, requests = 0, done = false;
  cdp.on('Network.loadingFinished', (e) => { if (!done) { wire += e.encodedDataLength; requests++; } });
  await page.goto(base + query, { waitUntil: 'load', timeout: 300_000 });
  await page.waitForFunction(() => window.beatduel.firstFrameMs !== null, { timeout: 300_000, polling: 50 });
  done = true;
  const firstFrameMs = await page.evaluate(() => window.beatduel.firstFrameMs);
  const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
  await page.close();
  return { wireMB: +(wire / 1e6).toFixed(2), requests, firstFrameS: +(firstFrameMs / 1000).toFixed(2), controlled };
}

// An autoplayed battle's frames over 20 s of song with the CPU slowed `rate` times.
async function battleFrames(browser, drawingScale) {
  const page = await browser.newPage();
  await page.setViewport(phoneViewport);
  const cdp = await page.createCDPSession();
  await page.goto(`${base}?autoplay&week=0${drawingScale ? `&drawing-scale=${drawingScale}` : ''}`, { waitUntil: 'load', timeout: 300_000 });
  await page.waitForFunction(() => window.beatduel.firstFrameMs !== null, { timeout: 300_000 });
  // Into the song (the count-down and its first notes), then the measured stretch.
  await new Promise((r) => setTimeout(r, 8000));
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  const from = await page.evaluate(() => Module.frameFigures.work.length);
  await new Promise((r) => setTimeout(r, 20000));
  const f = await page.evaluate((k) => ({ work: Module.frameFigures.work.slice(k), starts: Module.frameFigures.starts.slice(k),
    canvas: [Module.canvas.width, Module.canvas.height] }), from);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await page.close();
  const sorted = [...f.work].sort((a, b) => a - b);
  const q = (p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
  const seconds = (f.starts[f.starts.length - 1] - f.starts[0]) / 1000;
  return { canvas: f.canvas.join(' x '), fps: +((f.starts.length - 1) / seconds).toFixed(1),
           workMedianMs: +q(0.5).toFixed(1), workP95Ms: +q(0.95).toFixed(1), frames: f.work.length };
}

const only = process.argv.includes('--lighthouse-only');
const startsAt = process.argv.indexOf('--starts');
const starts = startsAt > 0 ? Number(process.argv[startsAt + 1]) : 0;
// N samples of one start figure: the median's sample, with the range of the times.
async function sampled(measure) {
  const all = [];
  for (let i = 0; i < starts; i++) all.push(await measure());
  const times = all.map((r) => r.firstFrameS).sort((a, b) => a - b);
  return { ...all.find((r) => r.firstFrameS === times[Math.floor((times.length - 1) / 2)]), firstFrameS: times[Math.floor((times.length - 1) / 2)],
    firstFrameSRange: [times[0], times[times.length - 1]], firstFrameSAll: times };
}
const battleOnly = process.argv.includes('--battle-only');
try {
  if (battleOnly) {
    const browser = await launch();
    out.battleDrawingScale2 = await battleFrames(browser, 0);
    out.battleFullResolution = await battleFrames(browser, 3);
    await browser.close();
  }
  if (starts > 0) {
    const browser = await launch();
    await startOnce(browser, '');
    const page = await browser.newPage();
    await page.goto(base, { waitUntil: 'load' });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 120_000 });
    await page.close();
    out.repeatStart = await sampled(() => startOnce(browser, ''));
    await browser.close();
    out.repeatStartBrowserReopened = await sampled(async () => {
      const b = await launch();
      try { return await startOnce(b, ''); } finally { await b.close(); }
    });
  }
  if (!only && starts === 0 && !battleOnly) {
    const browser = await launch();
    out.firstVisit = await startOnce(browser, '');
    // The offline copy takes the page over; its copy is complete once the worker has installed.
    const page = await browser.newPage();
    await page.goto(base, { waitUntil: 'load' });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 120_000 });
    await page.close();
    out.repeatStart = await startOnce(browser, '');
    await browser.close();
    const reopened = await launch();
    out.repeatStartBrowserReopened = await startOnce(reopened, '');
    out.battleDrawingScale2 = await battleFrames(reopened, 0);
    out.battleFullResolution = await battleFrames(reopened, 3);
    await reopened.close();
  }
  if (starts === 0 && !battleOnly) {
    // Lighthouse on a fresh profile (a first visit), its mobile settings with the throttling
    // applied to the browser, so that the page's own marks are slowed as its paints are.
    fs.rmSync(profile, { recursive: true, force: true });
    fs.mkdirSync(profile);
    const browser = await launch();
    const port = Number(new URL(browser.wsEndpoint()).port);
    // A phone held sideways (the game asks a phone held upright to turn: Lighthouse's own
    // portrait phone would measure that notice).
    const result = await lighthouse(base, { port, output: 'json', logLevel: 'error', onlyCategories: ['performance'],
      throttlingMethod: 'devtools', maxWaitForLoad: 120_000,
      screenEmulation: { mobile: true, width: 844, height: 390, deviceScaleFactor: 3, disabled: false } });
    await browser.close();
    const lhr = result.lhr;
    const metric = (id) => lhr.audits[id]?.numericValue;
    const firstFrame = lhr.audits['user-timings']?.details?.items?.find((i) => i.name === 'beatduel-first-frame');
    const refs = lhr.categories.performance.auditRefs.filter((r) => r.weight > 0);
    // The score again with the first frame as the largest paint, on Lighthouse's own curves.
    const { default: LCP } = await import('lighthouse/core/audits/metrics/largest-contentful-paint.js');
    const { Util } = await import('lighthouse/shared/util.js');
    const lcpScore = firstFrame ? Util.computeLogNormalScore(LCP.defaultOptions.mobile.scoring, Math.max(firstFrame.startTime, metric('largest-contentful-paint'))) : null;
    let sum = 0, weights = 0;
    for (const r of refs) {
      const score = r.id === 'largest-contentful-paint' && lcpScore !== null ? lcpScore : lhr.audits[r.id].score;
      sum += r.weight * (score ?? 0);
      weights += r.weight;
    }
    out.lighthouse = {
      version: lhr.lighthouseVersion, formFactor: lhr.configSettings.formFactor, throttling: lhr.configSettings.throttling,
      performanceAsReported: Math.round(lhr.categories.performance.score * 100),
      performanceFromFirstFrame: firstFrame ? Math.round((sum / weights) * 100) : null,
      firstFrameMs: firstFrame ? Math.round(firstFrame.startTime) : null,
      fcpMs: Math.round(metric('first-contentful-paint')), lcpMs: Math.round(metric('largest-contentful-paint')),
      speedIndexMs: Math.round(metric('speed-index')), tbtMs: Math.round(metric('total-blocking-time')),
      cls: metric('cumulative-layout-shift'), lcpElement: lhr.audits['largest-contentful-paint-element']?.details?.items?.[0]?.items?.[0]?.node?.snippet,
    };
  }
  console.log(JSON.stringify(out, null, 2));
} finally {
  server.close();
  server.closeAllConnections();
  fs.rmSync(profile, { recursive: true, force: true });
}
