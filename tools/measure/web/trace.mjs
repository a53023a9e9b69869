// A chromium trace of an autoplayed battle in the page (844 x 390 at 3x), summed per event name
// on the page's main thread (total and self time), to see what the browser itself spends a frame on.
//   cd tools/measure/web && node trace.mjs [SITE_DIR] [--scale=N] [--rate=N] [--seconds=N] [--out=FILE.json]
//        [--summary] [--gpu-compositing]
// The first line sums it up: frames, the GPU process's time executing the page's GL commands (the
// software rasterizer's work), the main thread's wait for it, and the game's own frame work.
// --gpu-compositing composites with SwiftShader through ANGLE (as a phone composites on its GPU)
// instead of chromium's software compositor, which reads every frame of the canvas back.
import fs from 'node:fs';
import path from 'node:path';
import { serve } from '../../../tests/web/serve.mjs';
import { site, opt, phoneViewport, chromiumOn } from './chromium.mjs';

const server = await serve(site, 0);
const base = `http://localhost:${server.address().port}/index.html`;
const { profileDir, launch } = chromiumOn('trace', process.argv.includes('--gpu-compositing') ? ['--use-angle=swiftshader'] : ['--disable-gpu']);
const browser = await launch();
try {
  const page = await browser.newPage();
  await page.setViewport(phoneViewport);
  const cdp = await page.createCDPSession();
  await page.goto(`${base}?autoplay&week=0&drawing-scale=${opt('scale', '2')}${opt('query', '')}`, { waitUntil: 'load', timeout: 300_000 });
  await page.waitForFunction(() => window.beatduel.firstFrameMs !== null, { timeout: 300_000 });
  await new Promise((r) => setTimeout(r, 8000));
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: Number(opt('rate', '4')) });
  const from = await page.evaluate(() => Module.frameFigures.work.length);
  const file = opt('out', path.join(profileDir, 'trace.json'));
  await page.tracing.start({ path: file, categories: ['toplevel', 'blink', 'gpu', 'cc', 'viz', 'webgl', 'devtools.timeline',
    'disabled-by-default-devtools.timeline', 'benchmark', 'v8', 'disabled-by-default-gpu.service', 'disabled-by-default-gpu.device'] });
  await new Promise((r) => setTimeout(r, Number(opt('seconds', '3')) * 1000));
  await page.tracing.stop();
  const work = await page.evaluate((k) => Module.frameFigures.work.slice(k), from);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  const sortedWork = [...work].sort((a, b) => a - b);
  const events = JSON.parse(fs.readFileSync(file, 'utf8')).traceEvents ?? JSON.parse(fs.readFileSync(file, 'utf8'));
  const threads = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') threads.set(`${e.pid}:${e.tid}`, e.args.name);
  // Per thread: complete events nested by time; self = own duration less its children's.
  const per = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || e.dur === undefined) continue;
    const k = `${e.pid}:${e.tid}`;
    if (!per.has(k)) per.set(k, []);
    per.get(k).push(e);
  }
  const sumOf = (thread, name) => { let t = 0, n = 0; for (const [k, list] of per) if (threads.get(k) === thread) for (const e of list) if (e.name === name) { t += e.dur; n++; } return [t / 1000, n]; };
  const [gpu] = sumOf('CrGpuMain', 'CommandBufferService:PutChanged');
  const [wait] = sumOf('CrRendererMain', 'CommandBufferProxyImpl::WaitForGetOffset');
  const [, frames] = sumOf('CrRendererMain', 'FireAnimationFrame');
  console.log(`${frames} frames in ${opt('seconds', '3')} s; per frame: GPU process executing GL ${(gpu / frames).toFixed(1)} ms, main thread waiting for it ${(wait / frames).toFixed(1)} ms; game frame work median ${sortedWork[Math.floor(sortedWork.length / 2)]?.toFixed(1)} ms, p95 ${sortedWork[Math.floor(sortedWork.length * 0.95)]?.toFixed(1)} ms`);
  for (const [k, list] of process.argv.includes('--summary') ? [] : per) {
    list.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    const total = new Map(), self = new Map(), stack = [];
    for (const e of list) {
      while (stack.length && stack[stack.length - 1].ts + stack[stack.length - 1].dur <= e.ts) stack.pop();
      if (stack.length) self.set(stack[stack.length - 1], (self.get(stack[stack.length - 1]) ?? e0(stack)) - e.dur);
      function e0(s) { return s[s.length - 1].dur; }
      stack.push(e);
      if (!self.has(e)) self.set(e, e.dur);
    }
    const sums = new Map();
    for (const e of list) {
      const s = sums.get(e.name) ?? { n: 0, total: 0, self: 0 };
      s.n++; s.total += e.dur; s.self += self.get(e);
      sums.set(e.name, s);
    }
    const busy = [...sums.values()].reduce((a, s) => a + s.self, 0);
    if (busy < 50_000) continue;
    console.log(`=== ${threads.get(k) ?? k}: ${(busy / 1000).toFixed(0)} ms of events in ${opt('seconds', '3')} s`);
    for (const [name, s] of [...sums].sort((a, b) => b[1].self - a[1].self).slice(0, 18))
      console.log(`  self ${(s.self / 1000).toFixed(1).padStart(8)} ms  total ${(s.total / 1000).toFixed(1).padStart(8)} ms  x${s.n}  ${name}`);
  }
} finally {
  await browser.close();
  server.close();
  server.closeAllConnections();
  fs.rmSync(profileDir, { recursive: true, force: true });
}
