// The audio thread's side of the sound: the chip's samples (16-bit, at the chip's own rate)
// arrive from the page in chunks, wait in a queue, and leave resampled to the context's rate.
// Every few render quanta the processor tells the page how far it has played, and the page
// runs the emulated PC on to keep the queue filled (sound.js): the audio clock is the master.
//
// The resampler is a windowed sinc (48 taps, 512 phases, Kaiser window with beta 7, about
// 70 dB down in its stop band) whose cutoff lies at 90 % of the lower of the two Nyquist
// frequencies, so that nothing the chip makes above the device's band folds back into it. A
// context within 10 ppm of the chip's rate (49,716 Hz, the rate of the launcher's WAV files)
// takes the samples as they are, one for one.

const TAPS = 48;
const HALF = TAPS / 2;
const PHASES = 512;
const KAISER_BETA = 7;
const REPORT_EVERY = 4; // render quanta (128 frames each): about 11 ms at 48 kHz

function sinc(x) { return x === 0 ? 1 : Math.sin(Math.PI * x) / (Math.PI * x); }

// The modified Bessel function of order 0, by its series.
function besselI0(x) {
    let sum = 1;
    let term = 1;
    for (let k = 1; term > 1e-12 * sum; ++k) {
        term *= (x / (2 * k)) ** 2;
        sum += term;
    }
    return sum;
}

const I0_OF_BETA = besselI0(KAISER_BETA);

function kaiser(x) { // x in [-1, 1]
    return besselI0(KAISER_BETA * Math.sqrt(Math.max(0, 1 - x * x))) / I0_OF_BETA;
}

// kernel[p * TAPS + k]: the weight of input sample floor(t) - HALF + 1 + k for an output at
// t = floor(t) + p / PHASES. Each phase sums to 1, so a constant passes unchanged.
function makeKernel(cutoff) {
    const kernel = new Float32Array((PHASES + 1) * TAPS);
    for (let p = 0; p <= PHASES; ++p) {
        const frac = p / PHASES;
        let sum = 0;
        for (let k = 0; k < TAPS; ++k) {
            const x = k - HALF + 1 - frac;
            const w = cutoff * sinc(cutoff * x) * kaiser(x / HALF);
            kernel[p * TAPS + k] = w;
            sum += w;
        }
        for (let k = 0; k < TAPS; ++k) {
            kernel[p * TAPS + k] /= sum;
        }
    }
    return kernel;
}

export class StreamResampler {
    constructor(inRate, outRate) {
        this.same = Math.abs(inRate / outRate - 1) < 1e-5;
        this.step = inRate / outRate;
        // The passband ends at 90 % of the lower Nyquist frequency.
        this.kernel = this.same ? null : makeKernel(0.9 * Math.min(1, outRate / inRate));
        this.input = new Float32Array(1 << 16);
        this.restart();
    }

    // A new stream from its start, with the same rates: the kernel and the buffer are kept.
    restart() {
        this.start = 0;  // index (in the whole stream) of input[0]
        this.length = 0; // samples held
        this.ended = false;
        this.outputs = 0; // output samples made
    }

    push(samples) { // Int16Array
        if (this.length + samples.length + HALF > this.input.length) {
            this.compact(this.length + samples.length + HALF);
        }
        for (let i = 0; i < samples.length; ++i) {
            this.input[this.length + i] = samples[i] / 32768;
        }
        this.length += samples.length;
    }

    // No more input: what is left can be played out, the stream ending in silence.
    end() { this.ended = true; }

    // The stream's input position (in input samples) of output n, and the last input index it
    // needs.
    positionOf(n) { return this.same ? n : n * this.step; }
    lastNeeded(n) { return this.same ? n : Math.floor(n * this.step) + HALF; }

    // How many whole input samples have been played.
    get consumed() { return Math.floor(this.positionOf(this.outputs)); }
    get queued() { return this.start + this.length - this.consumed; }

    at(i) {
        const j = i - this.start;
        return j >= 0 && j < this.length ? this.input[j] : 0;
    }

    // Fills `out` as far as the input goes; returns how many it filled. The rest is the
    // caller's (silence, during an underrun); the stream goes on where it stopped.
    fill(out) {
        let filled = 0;
        const available = this.start + this.length;
        while (filled < out.length) {
            const n = this.outputs;
            if (!this.ended && this.lastNeeded(n) >= available) {
                break;
            }
            const t = this.positionOf(n);
            if (this.ended && t >= available) {
                break;
            }
            if (this.same) {
                out[filled] = this.at(n);
            } else {
                const base = Math.floor(t);
                const phase = Math.round((t - base) * PHASES);
                const weights = phase * TAPS;
                let sum = 0;
                for (let k = 0; k < TAPS; ++k) {
                    sum += this.kernel[weights + k] * this.at(base - HALF + 1 + k);
                }
                out[filled] = sum;
            }
            ++filled;
            ++this.outputs;
        }
        this.discardBefore(Math.floor(this.positionOf(this.outputs)) - HALF);
        return filled;
    }

    discardBefore(index) {
        const drop = Math.min(Math.max(0, index - this.start), this.length);
        if (drop > this.input.length / 2) {
            this.input.copyWithin(0, drop, this.length);
            this.start += drop;
            this.length -= drop;
        }
    }

    compact(need) {
        let size = this.input.length;
        while (size < need) {
            size *= 2;
        }
        if (size !== this.input.length) {
            const grown = new Float32Array(size);
            grown.set(this.input.subarray(0, this.length));
            this.input = grown;
        }
    }
}

// Registered only inside an AudioWorkletGlobalScope; the page's tests import the resampler
// above on its own.
if (typeof registerProcessor === 'function') {
    class ChipSoundProcessor extends AudioWorkletProcessor {
        constructor(options) {
            super();
            const settings = options.processorOptions;
            this.chipRate = settings.chipRate;
            this.stream = new StreamResampler(this.chipRate, sampleRate);
            // Playing starts once this much is queued, so the first quanta do not run dry.
            this.startLevel = Math.round(settings.chipRate * settings.startSeconds);
            this.playing = false;
            this.quanta = 0;
            this.record = settings.record ? [] : null;
            this.generation = 0; // of the stream: a new run starts a new one
            if (settings.samples) {
                this.stream.push(settings.samples);
                this.stream.end();
            }
            this.port.onmessage = (event) => this.message(event.data);
        }

        message(data) {
            if (data.reset !== undefined) {
                this.generation = data.reset;
                this.stream.restart(); // building the kernel again would take longer than a quantum
                this.playing = false;
            }
            if (data.samples) {
                this.stream.push(data.samples);
            }
            if (data.end) {
                this.stream.end();
            }
            if (data.takeRecord) {
                const played = this.record ? Float32Array.from(this.record.flat()) : null;
                this.record = this.record ? [] : null;
                this.port.postMessage({record: played}, played ? [played.buffer] : []);
            }
        }

        process(inputs, outputs) {
            const out = outputs[0][0];
            if (!this.playing && (this.stream.queued >= this.startLevel || this.stream.ended)) {
                this.playing = true;
            }
            let filled = 0;
            if (this.playing) {
                filled = this.stream.fill(out);
            }
            out.fill(0, filled);
            for (let c = 1; c < outputs[0].length; ++c) {
                outputs[0][c].set(out);
            }
            if (this.record && filled > 0) {
                this.record.push(Array.from(out.subarray(0, filled)));
            }
            if (++this.quanta % REPORT_EVERY === 0 || filled < out.length) {
                this.port.postMessage({generation: this.generation,
                                       consumed: this.stream.consumed});
            }
            return true;
        }
    }
    registerProcessor('chip-sound', ChipSoundProcessor);
}
