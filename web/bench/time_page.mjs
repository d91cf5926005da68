// Times the page in headless Chromium (not a test), for one build's page folder or several
// compared under the same load of the machine:
//   - the load to the first frame on the canvas (index.html, a fresh browser context each, so
//     nothing comes from a cache);
//   - a whole run of the intro (5.9 s of virtual time, a key at 5 s) in slices of 10 ms of
//     virtual time as the live page runs it, through the page's own module and IntroRun: the
//     first run of a freshly loaded module (what a person sees: the browser is still
//     compiling the module's code better while it runs), and runs of a module that has run
//     once already, the folders' runs taking turns.
// Prints the fastest, the slowest and the median of each.
//
//   node web/bench/time_page.mjs [PAGE_FOLDER...]   (default build/web/page; ROUNDS=7)
//
// puppeteer-core comes from tests/web (scripts/setup.sh web).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {launchBrowser} from '../../tests/web/browser.mjs';
import {servePage} from '../../tests/web/page_server.mjs';

const folders = process.argv.length > 2 ? process.argv.slice(2) : ['build/web/page'];
const rounds = Number(process.env.ROUNDS ?? 7);

// One server for all: folder i is served as /i/.
const root = fs.mkdtempSync(path.join(os.tmpdir(), 'intro-page-times-'));
folders.forEach((folder, i) => fs.symlinkSync(path.resolve(folder), path.join(root, String(i))));
const server = await servePage(root);
const browser = await launchBrowser();

function summary(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const median = sorted[Math.floor(sorted.length / 2)];
    return `${sorted[0].toFixed(0)}–${sorted.at(-1).toFixed(0)} ms, median ${median.toFixed(0)} ms`;
}

async function inFreshContext(work) {
    const context = await browser.createBrowserContext();
    try {
        return await work(await context.newPage());
    } finally {
        await context.close();
    }
}

// In the page: whole runs of the intro in the modules of `folders` (indices), `times` rounds
// of them taking turns, after `untimed` runs each; the times per folder.
const WHOLE_RUNS = async (folders, times, untimed) => {
    const modules = [];
    for (const i of folders) {
        const {IntroRun, loadIntroModule} = await import(`/${i}/intro-module.js`);
        modules.push({IntroRun, module: await loadIntroModule()});
    }
    const wholeRun = async ({IntroRun, module}) => {
        const run = new IntroRun(module, {keys: [5]});
        const start = performance.now();
        for (let t = 10e6; run.state === 'ready' || run.state === 'running'; t += 10e6) {
            await run.runUntil(t);
            run.takeSamples();
        }
        if (run.state !== 'ended' || run.now < 5.8e9) {
            throw new Error(`the run is ${run.state} at ${run.now} ns: ${run.error}`);
        }
        return performance.now() - start;
    };
    for (let k = 0; k < untimed; ++k) {
        for (const m of modules) {
            await wholeRun(m);
        }
    }
    const result = modules.map(() => []);
    for (let k = 0; k < times; ++k) {
        for (const [j, m] of modules.entries()) {
            result[j].push(await wholeRun(m));
        }
    }
    return result;
};

try {
    const indices = folders.map((_, i) => i);
    const loads = folders.map(() => []);
    const firstRuns = folders.map(() => []);
    for (let k = 0; k < rounds; ++k) {
        for (const i of indices) {
            loads[i].push(await inFreshContext(async (page) => {
                await page.goto(`${server.url}${i}/index.html`);
                await page.waitForFunction(
                    () => performance.getEntriesByName('first-frame').length);
                return page.evaluate(
                    () => performance.getEntriesByName('first-frame')[0].startTime);
            }));
            // The server's folder listing: a page of the same origin with no module of its own.
            firstRuns[i].push(await inFreshContext(async (page) => {
                await page.goto(server.url);
                return (await page.evaluate(WHOLE_RUNS, [i], 1, 0))[0][0];
            }));
        }
    }
    const laterRuns = await inFreshContext(async (page) => {
        await page.goto(server.url);
        return page.evaluate(WHOLE_RUNS, indices, rounds * 2, 1);
    });
    for (const i of indices) {
        console.log(`${folders[i]}:`);
        console.log(`  load to the first frame:     ${summary(loads[i])}`);
        console.log(`  a fresh module's first run:  ${summary(firstRuns[i])}`);
        console.log(`  later runs:                  ${summary(laterRuns[i])}`);
    }
} finally {
    await browser.close();
    await server.close();
    fs.rmSync(root, {recursive: true, force: true});
}
