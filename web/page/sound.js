// The page's side of the sound: an AudioWorklet node (sound-worklet.js) that plays the chip's
// samples at the context's rate, and the level of its queue, which paces the emulated PC as
// the audio device does natively: the PC runs on only while less than TARGET_QUEUE_SECONDS of
// sound waits to be played, so picture and sound never drift apart.
export const CHIP_RATE = 3579545 / 72; // 49,715.9 Hz
export const TARGET_QUEUE_SECONDS = 0.030;

export class SoundOut {
    // options.samples: every sample at once (an offline render); options.record: keep what
    // is played, for takeRecord().
    static async open(context, options = {}) {
        await context.audioWorklet.addModule(new URL('./sound-worklet.js', import.meta.url));
        const node = new AudioWorkletNode(context, 'chip-sound', {
            numberOfInputs: 0,
            numberOfOutputs: 1,
            outputChannelCount: [context.destination.channelCount >= 2 ? 2 : 1],
            processorOptions: {
                chipRate: CHIP_RATE,
                startSeconds: TARGET_QUEUE_SECONDS / 2,
                samples: options.samples ?? null,
                record: options.record ?? false,
            },
        });
        node.connect(context.destination);
        return new SoundOut(context, node);
    }

    constructor(context, node) {
        this.context = context;
        this.node = node;
        this.sent = 0;
        this.consumed = 0;
        this.onReport = null;
        this.recordWaiter = null;
        this.generation = 0;
        node.port.onmessage = (event) => {
            const data = event.data;
            if ('record' in data) {
                const waiter = this.recordWaiter;
                this.recordWaiter = null;
                waiter?.(data.record);
                return;
            }
            if (data.generation !== this.generation) {
                return; // a report on the stream before the last reset
            }
            this.consumed = data.consumed;
            this.onReport?.();
        };
    }

    send(samples) {
        if (samples.length === 0) {
            return;
        }
        this.sent += samples.length;
        this.node.port.postMessage({samples}, [samples.buffer]);
    }

    end() { this.node.port.postMessage({end: true}); }

    // A new stream (a new run): what waits of the old one is dropped.
    reset() {
        this.generation += 1;
        this.sent = 0;
        this.consumed = 0;
        this.node.port.postMessage({reset: this.generation});
    }

    get queuedSeconds() { return (this.sent - this.consumed) / CHIP_RATE; }

    // What the worklet has played since the last call (with options.record), as floats.
    takeRecord() {
        return new Promise((resolve) => {
            this.recordWaiter = resolve;
            this.node.port.postMessage({takeRecord: true});
        });
    }
}
