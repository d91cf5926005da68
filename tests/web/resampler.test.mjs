// The worklet's resampler (web/page/sound-worklet.js), on its own.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {CHIP_RATE} from '../../web/page/sound.js';
import {StreamResampler} from '../../web/page/sound-worklet.js';

function tone(frequency, rate, count, amplitude = 0.5) {
    return Int16Array.from({length: count},
                           (_, i) => Math.round(amplitude * 32767 *
                                                Math.sin(2 * Math.PI * frequency * i / rate)));
}

// Pushes `input` in chunks of the given sizes (cycled), filling quanta of 128 as it goes,
// then ends the stream and plays it out.
function play(resampler, input, chunks) {
    const out = [];
    const quantum = new Float32Array(128);
    let at = 0;
    for (let c = 0; at < input.length; ++c) {
        const size = chunks[c % chunks.length];
        resampler.push(input.subarray(at, at + size));
        at += size;
        for (let n = resampler.fill(quantum); n > 0; n = resampler.fill(quantum)) {
            out.push(...quantum.subarray(0, n));
            if (n < quantum.length) {
                break;
            }
        }
    }
    resampler.end();
    for (let n = resampler.fill(quantum); n > 0; n = resampler.fill(quantum)) {
        out.push(...quantum.subarray(0, n));
    }
    return Float32Array.from(out);
}

test('at the WAV rate (within 10 ppm of the chip\'s) every sample passes as it is', () => {
    const input = tone(440, CHIP_RATE, 5000);
    const out = play(new StreamResampler(CHIP_RATE, 49716), input, [100, 7, 1000]);
    assert.equal(out.length, input.length);
    assert.ok(out.every((v, i) => v === input[i] / 32768));
});

test('a stream that runs dry goes on where it stopped: no sample lost or repeated', () => {
    for (const outRate of [49716, 48000, 44100]) {
        const input = tone(1000, CHIP_RATE, 20000);
        const whole = play(new StreamResampler(CHIP_RATE, outRate), input, [input.length]);
        const trickled = play(new StreamResampler(CHIP_RATE, outRate), input, [3, 50, 129, 700]);
        assert.deepEqual(trickled, whole, `at ${outRate} Hz`);
        assert.ok(Math.abs(whole.length - input.length * outRate / CHIP_RATE) <= 1,
                  `${whole.length} samples at ${outRate} Hz`);
    }
});

test('at the usual device rates a tone keeps its pitch and level; above the band it is gone',
     () => {
    for (const outRate of [48000, 44100]) {
        for (const frequency of [100, 1000, 8000, 15000]) {
            const input = tone(frequency, CHIP_RATE, 40000);
            const out = play(new StreamResampler(CHIP_RATE, outRate), input, [512]);
            let worst = 0;
            for (let n = 100; n < out.length - 100; ++n) {
                const expected = 0.5 * 32767 / 32768 * Math.sin(2 * Math.PI * frequency * n / outRate);
                worst = Math.max(worst, Math.abs(out[n] - expected));
            }
            assert.ok(worst < 0.002, `${frequency} Hz at ${outRate} Hz: off by ${worst}`);
        }
        // Just below the chip's Nyquist frequency, far above the device's: it would alias.
        const high = play(new StreamResampler(CHIP_RATE, outRate), tone(24500, CHIP_RATE, 40000),
                          [512]);
        const peak = high.subarray(100, high.length - 100).reduce((m, v) => Math.max(m, Math.abs(v)), 0);
        assert.ok(peak < 0.001, `24.5 kHz at ${outRate} Hz leaves a peak of ${peak}`);
    }
});
