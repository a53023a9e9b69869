// Where an autoplayed battle's frame time goes in the page: a sampled CPU profile of the page's
// main thread over 10 s of song with the CPU slowed 4 times (844 x 390 at 3x, drawing scale 2),
// summed by function (self time) and by the game's own phases.
//   cd tools/measure/web && node profile.mjs [SITE_DIR] [--scale=N] [--out=FILE.cpuprofile]
// The function names need a build linked with --profiling-funcs.
import fs from 'node:fs';
import { serve } from '../../../tests/web/serve.mjs';
import { site, opt, phoneViewport, chromiumOn } from './chromium.mjs';

const scale = Number(opt('scale', '2'));
const server = await serve(site, 0);
const base = `http://localhost:${server.address().port}/index.html`;
const { profileDir, launch } = chromiumOn('profile');
const browser = await launch();
try {
  const page = await browser.newPage();
  await page.setViewport(phoneViewport);
  page.on('console', (m) => { if (m.text().includes('window:')) console.log('page: ' + m.text()); });
  const cdp = await page.createCDPSession();
  await page.goto(`${base}?autoplay&week=0&drawing-scale=${scale}`, { waitUntil: 'load', timeout: 300_000 });
  await page.waitForFunction(() => window.beatduel.firstFrameMs !== null, { timeout: 300_000 });
  await new Promise((r) => setTimeout(r, 8000));
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: Number(opt('rate', '4')) });
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  const from = await page.evaluate(() => Module.frameFigures.work.length);
  await cdp.send('Profiler.start');
  await new Promise((r) => setTimeout(r, Number(opt('seconds', '10')) * 1000));
  const { profile } = await cdp.send('Profiler.stop');
  const work = await page.evaluate((k) => Module.frameFigures.work.slice(k), from);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  const outFile = opt('out', '');
  if (outFile) fs.writeFileSync(outFile, JSON.stringify(profile));
  // Self time per function, and total (inclusive) time of a few phases.
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  const dt = new Map();
  for (let i = 0; i < profile.samples.length; i++) dt.set(profile.samples[i], (dt.get(profile.samples[i]) ?? 0) + (profile.timeDeltas[i + 1] ?? 0));
  const self = new Map(), incl = new Map();
  let total = 0;
  for (const [id, t] of dt) {
    total += t;
    const n = byId.get(id);
    const name = n.callFrame.functionName || `(${n.callFrame.url.split('/').pop()})`;
    self.set(name, (self.get(name) ?? 0) + t);
    const seen = new Set();
    for (let p = id; p !== undefined; p = parent.get(p)) {
      const pn = byId.get(p).callFrame.functionName || '(anon)';
      if (seen.has(pn)) continue;
      seen.add(pn);
      incl.set(pn, (incl.get(pn) ?? 0) + t);
    }
  }
  const top = (m, k) => [...m].sort((a, b) => b[1] - a[1]).slice(0, k).map(([n, t]) => `${(100 * t / total).toFixed(1).padStart(5)}%  ${n}`);
  const sorted = [...work].sort((a, b) => a - b);
  console.log(`frames ${work.length}, work median ${sorted[Math.floor(sorted.length / 2)]?.toFixed(1)} ms, p95 ${sorted[Math.floor(sorted.length * 0.95)]?.toFixed(1)} ms; profile ${(total / 1e6).toFixed(2)} s`);
  console.log('--- self'); console.log(top(self, Number(opt('top', '45'))).join('\n'));
  console.log('--- inclusive'); console.log(top(incl, Number(opt('top', '45'))).join('\n'));
} finally {
  await browser.close();
  server.close();
  server.closeAllConnections();
  fs.rmSync(profileDir, { recursive: true, force: true });
}
