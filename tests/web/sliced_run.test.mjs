// The intro's run in slices, in the asserting twin of the page's module (intro_asserting):
// the thread is given back at every frame's end, so every frame on the stack there is one
// ASYNCIFY must have instrumented, and the twin stops the run at any that is not
// (web/asyncify_never_on_stack.txt). How the slices fall must change nothing of the run.
// WEB_BUILD: the web build's folder.
import assert from 'node:assert/strict';
import {createRequire} from 'node:module';
import {test} from 'node:test';

const createIntroModule =
    createRequire(import.meta.url)(`${process.env.WEB_BUILD}/tests/web/intro_asserting.js`);

const NS_PER_SECOND = 1e9;
const STATES = ['ready', 'running', 'ended', 'failed'];
const SPACE_USAGE = 0x2c; // the space bar's USB usage (keys.js)
const NO_END = 1e15;

// One run in the module, driven as the page's IntroRun (web/page/intro-module.js) drives it.
class Run {
    constructor(module, {keys = [], keepScreenAt = null} = {}) {
        this.module = module;
        module._web_create(0);
        for (const t of keys) {
            module._web_schedule_key(t * NS_PER_SECOND);
        }
        if (keepScreenAt !== null) {
            module._web_keep_screen_at(keepScreenAt * NS_PER_SECOND);
        }
        this.ended = null;
        this.failure = null;
        this.resume = null;
        this.sliceDone = null;
        this.parts = [];
        module.nextSlice = () => new Promise((resolve) => {
            this.resume = resolve;
            this.sliceDone();
        });
    }

    get state() { return STATES[this.module._web_state()]; }
    get now() { return this.module._web_now(); }
    get live() { return this.state === 'ready' || this.state === 'running'; }

    // Runs until virtual time `ns` has passed (at a frame's end) or the program has ended,
    // and takes the samples made meanwhile.
    async runUntil(ns) {
        const slice = new Promise((resolve) => { this.sliceDone = resolve; });
        if (!this.ended) {
            this.ended = this.module.ccall('web_run', 'number', ['number'], [ns], {async: true});
            this.ended.then(() => this.sliceDone(), (failure) => {
                this.failure = failure;
                this.sliceDone();
            });
        } else {
            this.resume(ns);
        }
        await slice;
        if (this.failure) {
            throw this.failure;
        }
        const m = this.module;
        const at = m._web_samples() >> 1;
        this.parts.push(m.HEAP16.slice(at, at + m._web_sample_count()));
        m._web_samples_taken();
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
        const m = this.module;
        return {
            state: this.state,
            error: m.UTF8ToString(m._web_error()),
            now: this.now,
            frames: m._web_frames_seen(),
            printed: m.UTF8ToString(m._web_printed_text()),
            screen: m.UTF8ToString(m._web_screen_text()),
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
