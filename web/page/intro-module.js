// The intro's WebAssembly module, and the run of the program in it (intro-run.js).
import createIntroModule from './intro.js';

export {IntroRun, NS_PER_SECOND} from './intro-run.js';

export async function loadIntroModule() {
    return createIntroModule();
}
