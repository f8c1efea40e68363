// Start-up's speed calibration: eleven timed busy loops and their median.
#include "game/flow/startup.h"

#include "game/globals.h"
#include "game/routines.h"

namespace quarn::game {

float elapsed_ms(float start_ms, float end_ms) {
    // The clock counts milliseconds since midnight: a loop that runs over midnight would
    // otherwise come out as a huge negative time.
    float elapsed = end_ms - start_ms;
    if (elapsed < 0) elapsed = elapsed + 86400000.0f;
    return elapsed;
}

float speed_from_median(float median_ms) {
    // A loop faster than the clock's resolution measures 0 ms; count it as 1 ms.
    if (median_ms < 1) median_ms = 1;
    return 1000000.0f / median_ms / 1000.0f;
}

void calibrate_speed() {
    step(); color(7);
    step(); locate(26, 12);
    step(); print("   ", SJ("Adjusting･･･"), "          ");
    for (int i = 1; i <= 11; ++i) {
        step(); float start_ms = time_ms_now();
        // The counter advances by 1 in the body and by 1 in the step: 1 to 1,000,000 in
        // steps of 2, 500,000 passes.
        volatile float counter = 1;
        while (counter <= 1000000.0f) {
            counter = counter + 1;
            counter = counter + 1;
        }
        step(); calibration_times(i) = elapsed_ms(start_ms, time_ms_now());
    }
    for (int pass = 1; pass <= 6; ++pass) {
        for (int j = 1; j <= 10; ++j) {
            step();
            if (calibration_times(j + 1) < calibration_times(j)) {
                float earlier = calibration_times(j);
                calibration_times(j) = calibration_times(j + 1);
                calibration_times(j + 1) = earlier;
            }
        }
    }
    step(); speed_factor = speed_from_median(calibration_times(6));
}

}  // namespace quarn::game
