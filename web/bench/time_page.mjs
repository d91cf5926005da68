// Times the page (not a test): the load to the first frame on the canvas, and whole runs of
// the intro in the page (a key at 5 s ends its wait), in one slice and in the live page's
// slices of 10 ms of virtual time: the fastest, the slowest and the median of several.
// Each load and each module in a fresh browser context, so nothing comes from a cache.
//   INTRO_PAGE=build/web/page node web/bench/time_page.mjs [RUNS]   (puppeteer-core from tests/web)
import {launchBrowser} from '../../tests/web/browser.mjs';
import {servePage} from '../../tests/web/page_server.mjs';

const runs = Number(process.argv[2] ?? 7);
const server = await servePage(process.env.INTRO_PAGE);
const browser = await launchBrowser();
const range = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const median = sorted[Math.floor(sorted.length / 2)];
    return `${sorted[0].toFixed(0)}–${sorted.at(-1).toFixed(0)} ms, median ${median.toFixed(0)} ms`;
};
try {
    const loads = [];
    for (let i = 0; i < runs; ++i) {
        const context = await browser.createBrowserContext(); // no cache
        const page = await context.newPage();
        await page.goto(`${server.url}index.html`);
        await page.waitForFunction(() => performance.getEntriesByName('first-frame').length);
        loads.push(await page.evaluate(() => performance.getEntriesByName('first-frame')[0].startTime));
        await context.close();
    }
    console.log(`load to first frame: ${range(loads)} over ${runs} loads`);

    // A whole run of the intro in the page's module, in one slice or in slices of `sliceMs`
    // of virtual time; `runs` of them on one module, the first timed apart (the browser
    // compiles the module's code better while it runs: the first run is the one a person
    // sees, the later ones show the code at its best).
    const wholeRuns = (page, sliceMs, runs) => page.evaluate(async (sliceMs, runs) => {
        const {IntroRun, loadIntroModule} = await import('./intro-module.js');
        const module = await loadIntroModule();
        const times = [];
        for (let i = 0; i < runs; ++i) {
            const run = new IntroRun(module, {keys: [5]});
            const start = performance.now();
            if (sliceMs === 0) {
                await run.runUntil(1e15);
            } else {
                for (let t = sliceMs * 1e6; run.state !== 'ended'; t += sliceMs * 1e6) {
                    await run.runUntil(t);
                    run.takeSamples();
                }
            }
            times.push(performance.now() - start);
            if (run.state !== 'ended' || run.now < 5.8e9) {
                throw new Error(`run ${run.state} at ${run.now}`);
            }
        }
        return times;
    }, sliceMs, runs);

    for (const sliceMs of [0, 10]) {
        const what = sliceMs ? `${sliceMs} ms slices` : 'one slice';
        const first = [];
        const later = [];
        for (let i = 0; i < Math.ceil(runs / 2); ++i) {
            const context = await browser.createBrowserContext();
            const page = await context.newPage();
            await page.goto(`${server.url}index.html`);
            await page.waitForFunction(() => performance.getEntriesByName('first-frame').length);
            const times = await wholeRuns(page, sliceMs, 4);
            first.push(times[0]);
            later.push(...times.slice(1));
            await context.close();
        }
        console.log(`whole run, ${what}, the module's first: ${range(first)}`);
        console.log(`whole run, ${what}, its later runs: ${range(later)}`);
    }
} finally {
    await browser.close();
    await server.close();
}
