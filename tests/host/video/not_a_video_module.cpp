// A shared object that is not the video module: it has no entry point of the recorder.
extern "C" __attribute__((visibility("default"))) int not_a_video_module() {
    return 1;
}
