// Times the page (not a test): the load to the first frame on the canvas, and whole runs of
// the intro in the page (a key at 5 s ends its wait), in one slice and in the live page's
// slices of 10 ms of virtual time, each the fastest and slowest of several.
//   INTRO_PAGE=build/web/page node web/bench/time_page.mjs [RUNS]   (puppeteer-core from tests/web)
import {launchBrowser} from '../../tests/web/browser.mjs';
import {servePage} from '../../tests/web/page_server.mjs';

const runs = Number(process.argv[2] ?? 7);
const server = await servePage(process.env.INTRO_PAGE);
const browser = await launchBrowser();
const range = (values) => `${Math.min(...values).toFixed(0)}–${Math.max(...values).toFixed(0)} ms`;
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

    const page = await browser.newPage();
    await page.goto(`${server.url}index.html`);
    await page.waitForFunction(() => performance.getEntriesByName('first-frame').length);
    for (const sliceMs of [0, 10]) {
        const times = [];
        for (let i = 0; i < runs; ++i) {
            times.push(await page.evaluate(async (sliceMs) => {
                const {IntroRun, loadIntroModule} = await import('./intro-module.js');
                const module = await loadIntroModule();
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
                const took = performance.now() - start;
                if (run.state !== 'ended' || run.now < 5.8e9) {
                    throw new Error(`run ${run.state} at ${run.now}`);
                }
                return took;
            }, sliceMs));
        }
        console.log(`whole run, ${sliceMs ? `${sliceMs} ms slices` : 'one slice'}: ${range(times)}`);
    }
} finally {
    await browser.close();
    await server.close();
}
