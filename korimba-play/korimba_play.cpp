// korimba-play FILE...: plays files one after another through the engine, so
// that a person can hear it. Prints the stream facts, then the elapsed time
// and bit rate once a second.
#include "engine_interface/Vbmp3.h"

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: korimba-play FILE...\n");
        return 2;
    }
    vbmp3_init();
    vbmp3_setFadeIn(1);
    vbmp3_setFadeOut(1);
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        StreamInfo info{};
        if ((vbmp3_open(argv[i], &info) & 0xffff) == 0) {
            std::fprintf(stderr, "%s: ErrNo : %d Open Error\n", argv[i], vbmp3_getLastErrorNo());
            ++failures;
            continue;
        }
        std::printf("%s\n  title \"%s\", artist \"%s\", %d ch, %d kbit/s, %d Hz, %d s\n", argv[i],
                    info.title, info.artist, info.channels, info.bitRate, info.samplingRate,
                    info.totalSeconds);
        vbmp3_play();
        int32_t seconds = 0;
        int32_t shown = -1;
        while (vbmp3_getState(&seconds) != kStateStopped) {
            if (seconds != shown) {
                std::printf("  %d:%02d  %d kbit/s\n", seconds / 60, seconds % 60,
                            vbmp3_getPlayBitRate());
                std::fflush(stdout);
                shown = seconds;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    vbmp3_free();
    return failures == 0 ? 0 : 1;
}
