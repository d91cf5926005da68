// The intro's run in slices, in the asserting twin of the page's module (intro_asserting):
// the thread is given back at every frame's end, so every frame on the stack there is one
// ASYNCIFY must have instrumented, and the twin stops the run at any that is not
// (web/asyncify_never_on_stack.txt). How the slices fall must change nothing of the run.
// WEB_BUILD: the web build's folder.
import assert from 'node:assert/strict';
import {createRequire} from 'node:module';
import {test} from 'node:test';

import {IntroRun, NS_PER_SECOND} from '../../web/page/intro-run.js';

const createIntroModule =
    createRequire(import.meta.url)(`${process.env.WEB_BUILD}/tests/web/intro_asserting.js`);

const SPACE_USAGE = 0x2c; // the space bar's USB usage (keys.js)
const NO_END = 1e15;

// The page's own run (web/page/intro-run.js) in the asserting module, with what the tests
// read of it: the samples of every slice, and a failure of the module (an uninstrumented
// frame on the stack aborts the run) thrown where the slice ends.
class Run {
    constructor(module, options = {}) {
        this.module = module;
        this.run = new IntroRun(module, options);
        this.failure = null;
        this.parts = [];
    }

    get state() { return this.run.state; }
    get now() { return this.run.now; }
    get live() { return this.state === 'ready' || this.state === 'running'; }
    get ended() { return this.run.ended; }

    // Runs until virtual time `ns` has passed (at a frame's end) or the program has ended,
    // and takes the samples made meanwhile.
    async runUntil(ns) {
        const slice = this.run.runUntil(ns);
        if (!this.watched && this.run.ended) {
            this.watched = true;
            this.run.ended.catch((failure) => { this.failure = failure; });
        }
        await slice;
        if (this.failure) {
            throw this.failure;
        }
        this.parts.push(this.run.takeSamples());
    }

    // One frame a slice (a slice ends at the first frame's end past its time) until the end,
    // or until `until` seconds; `between(run)` is called between slices.
    async byFrames({until = Infinity, between = () => {}} = {}) {
        while (this.live && this.now < until * NS_PER_SECOND) {
            await this.runUntil(this.now + 1);
            between(this);
        }
    }

    // Every sample taken so far, in one array.
    get samples() {
        const all = new Int16Array(this.parts.reduce((n, part) => n + part.length, 0));
        this.parts.reduce((at, part) => (all.set(part, at), at + part.length), 0);
        return all;
    }

    outcome() {
        return {
            state: this.state,
            error: this.run.error,
            now: this.now,
            frames: this.run.framesSeen,
            printed: this.run.printedText,
            screen: this.run.screenText,
            samples: this.samples.length,
        };
    }
}

function firstDifference(a, b) {
    const n = Math.min(a.length, b.length);
    for (let i = 0; i < n; ++i) {
        if (a[i] !== b[i]) {
            return i;
        }
    }
    return a.length === b.length ? -1 : n;
}

test('the whole intro in slices of one frame runs as in one slice', async () => {
    const module = await createIntroModule();
    const whole = new Run(module, {keys: [5]});
    await whole.runUntil(NO_END);
    const expected = whole.outcome();
    const expectedSamples = whole.samples;
    assert.equal(expected.state, 'ended', expected.error);

    const sliced = new Run(module, {keys: [5]});
    let slices = 0;
    await sliced.byFrames({between: () => ++slices});
    assert.deepEqual(sliced.outcome(), expected);
    assert.equal(firstDifference(sliced.samples, expectedSamples), -1, 'the samples');
    assert.ok(slices > 300, `${slices} slices`);
});

test('a key typed between slices ends the show as a scheduled one does', async () => {
    const module = await createIntroModule();
    const scheduled = new Run(module, {keys: [3]});
    await scheduled.runUntil(NO_END);
    const expected = scheduled.outcome();
    assert.equal(expected.state, 'ended', expected.error);

    // Typed in the frame that ends at 3 s or after: it arrives at that frame's end, which is
    // where the scheduled key's frame ends too only if 3 s is a frame's end; so the run is
    // compared by its end and its text, not its time.
    const typed = new Run(module);
    let pressed = false;
    await typed.byFrames({
        between: (run) => {
            if (!pressed && run.now >= 3 * NS_PER_SECOND) {
                pressed = module._web_key(SPACE_USAGE, 0) !== 0;
            }
        },
    });
    const got = typed.outcome();
    assert.ok(pressed, 'the space bar made a keystroke');
    assert.equal(got.state, 'ended', got.error);
    assert.equal(got.printed, expected.printed);
    assert.equal(got.screen, expected.screen);
});

test('a run abandoned between slices stops there, and the next one runs to its end', async () => {
    const module = await createIntroModule();
    const abandoned = new Run(module, {keys: [5]});
    await abandoned.byFrames({until: 2});
    const stoppedAt = abandoned.now;
    module._web_abandon();
    await abandoned.runUntil(stoppedAt);
    await abandoned.ended;
    const stopped = abandoned.outcome();
    assert.equal(stopped.state, 'failed');
    assert.equal(stopped.error, 'the page ended the run');
    assert.equal(stopped.now, stoppedAt);

    const next = new Run(module, {keys: [5]});
    await next.byFrames();
    assert.equal(next.outcome().state, 'ended', next.outcome().error);
});

test('a still keeps its screen once its slice has passed the time', async () => {
    const module = await createIntroModule();
    const still = new Run(module, {keys: [5], keepScreenAt: 1.4});
    await still.runUntil(1.4 * NS_PER_SECOND);
    assert.notEqual(module._web_draw_kept(), 0, 'the kept screen');
    assert.equal(still.state, 'running');
    module._web_abandon();
    await still.runUntil(still.now);
    await still.ended;
});
