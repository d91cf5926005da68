// One run of the program in the intro's WebAssembly module, in slices.
//
// The run starts with runUntil(t): the program runs until virtual time t has passed, at the
// end of a frame, and gives the thread back (web/src/slice_yield.h). The next runUntil(t)
// lets it go on from there. Between slices the page reads the frame, the samples and the
// state, and passes keys; nothing of the machine moves meanwhile. The module comes from the
// caller (intro-module.js loads the page's), so that the tests run the same code in the
// module's asserting twin.
import {FOUR_BY_THREE_HEIGHT, SCREEN_HEIGHT, SCREEN_WIDTH} from './screen.js';

export const NS_PER_SECOND = 1e9;

const STATE_NAMES = ['ready', 'running', 'ended', 'failed'];

export class IntroRun {
    // keys: virtual times in seconds of a space keystroke each (the launcher's --keys);
    // keepScreenAt: a virtual time in seconds whose screen the run keeps (--screenshot);
    // preview: a Preview (drop.js) whose picture and song the intro runs with, if active.
    constructor(module, {keys = [], keepScreenAt = null, preview = null} = {}) {
        // The module holds one run; one left in the middle of a slice keeps frames of the
        // program that its replacement would pull away from under them.
        const before = module.introRun;
        if (before?.started && (before.state === 'ready' || before.state === 'running')) {
            throw new Error('the module\'s run has not ended: abandon() it first');
        }
        module.introRun = this;
        this.module = module;
        if (preview?.active) {
            const at = module._web_preview_buffer(preview.song.length);
            module.HEAPU8.set(preview.picture, at);
            module.HEAPU8.set(preview.song, at + preview.picture.length);
            module._web_create(1);
        } else {
            module._web_create(0);
        }
        for (const t of keys) {
            module._web_schedule_key(t * NS_PER_SECOND);
        }
        if (keepScreenAt !== null) {
            module._web_keep_screen_at(keepScreenAt * NS_PER_SECOND);
        }
        this.started = false;
        this.ended = null; // a promise of the return code once started
        this.resume = null;
        this.sliceDone = null;
        module.nextSlice = () => new Promise((resolve) => {
            this.resume = resolve;
            this.settleSlice();
        });
    }

    settleSlice() {
        const done = this.sliceDone;
        this.sliceDone = null;
        if (done) {
            done();
        }
    }

    // Runs until virtual time `ns` (nanoseconds) has passed or the program has ended.
    runUntil(ns) {
        if (this.state === 'ended' || this.state === 'failed') {
            return Promise.resolve();
        }
        const slice = new Promise((resolve) => { this.sliceDone = resolve; });
        if (!this.started) {
            this.started = true;
            this.ended = this.module.ccall('web_run', 'number', ['number'], [ns], {async: true});
            this.ended.then(() => this.settleSlice(), () => this.settleSlice());
        } else {
            const resume = this.resume;
            this.resume = null;
            resume(ns);
        }
        return slice;
    }

    get state() { return STATE_NAMES[this.module._web_state()]; }
    get now() { return this.module._web_now(); }
    get framesSeen() { return this.module._web_frames_seen(); }
    get error() { return this.module.UTF8ToString(this.module._web_error()); }
    get printedText() { return this.module.UTF8ToString(this.module._web_printed_text()); }
    // The last frame's text, 25 rows in Unicode, trailing blanks cut.
    get screenText() { return this.module.UTF8ToString(this.module._web_screen_text()); }

    // The last frame drawn (720x400, or 720x540 in the 4:3 shape), or the kept screen
    // (720x400; null until known), as an ImageData over the module's memory, valid until the
    // next call into it.
    latestPixels(fourByThree = false) {
        return this.imageAt(this.module._web_draw_latest(fourByThree ? 1 : 0), fourByThree);
    }
    // After the end: the number and the pixels of the frame `ns` nanoseconds later.
    frameAfterEnd(ns) { return this.module._web_frame_after_end(ns); }
    pixelsAfterEnd(ns, fourByThree = false) {
        return this.imageAt(this.module._web_draw_after_end(ns, fourByThree ? 1 : 0), fourByThree);
    }
    keptPixels() {
        const at = this.module._web_draw_kept();
        return at ? this.imageAt(at, false) : null;
    }
    imageAt(at, fourByThree) {
        const height = fourByThree ? FOUR_BY_THREE_HEIGHT : SCREEN_HEIGHT;
        const pixels = new Uint8ClampedArray(this.module.HEAPU8.buffer, at,
                                             SCREEN_WIDTH * height * 4);
        return new ImageData(pixels, SCREEN_WIDTH, height);
    }

    // The chip's samples made since the last call, at its own rate (a copy).
    takeSamples() {
        const m = this.module;
        const count = m._web_sample_count();
        const at = m._web_samples() >> 1;
        const samples = m.HEAP16.slice(at, at + count);
        m._web_samples_taken();
        return samples;
    }

    // Stops the run where it is (at its next slice), and waits for its end.
    async abandon() {
        if (!this.started || this.state === 'ended' || this.state === 'failed') {
            return;
        }
        this.module._web_abandon();
        await this.runUntil(this.now);
        await this.ended;
    }

    // A key of the person's keyboard (keys.js): the keystroke it gave the PC (scan code high,
    // character low), or 0 for none.
    key(usage, modifiers) { return this.module._web_key(usage, modifiers); }
}
