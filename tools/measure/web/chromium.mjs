// What the page's measuring scripts share: the site folder and --name=value options from the
// command line, and this machine's headless chromium started on a profile folder of its own.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));

// The built page: the first argument that is no option, else build-web/site.
export const site = path.resolve(process.argv.slice(2).find((a) => !a.startsWith('--')) ?? path.join(here, '../../../build-web/site'));

// The value of --name=value, else `dflt`.
export const opt = (name, dflt) => process.argv.find((a) => a.startsWith(`--${name}=`))?.split('=')[1] ?? dflt;

// A phone held sideways: 844 x 390 CSS px at a device pixel ratio of 3, touch.
export const phoneViewport = { width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isLandscape: true };

// A fresh profile folder (`name` in its name) and the way to start chromium on it; `gpu` replaces
// the default --disable-gpu. Every start of `launch` uses the same profile, as a phone's browser
// reopened keeps its own.
export function chromiumOn(name, gpu = ['--disable-gpu']) {
  const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), `beatduel-${name}-`));
  const args = ['--headless', ...gpu, '--no-first-run', '--disable-background-networking',
    '--autoplay-policy=no-user-gesture-required', '--enable-unsafe-swiftshader', `--user-data-dir=${profileDir}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const launch = () => puppeteer.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true, args, defaultViewport: null, protocolTimeout: 600_000 });
  return { profileDir, launch };
}
