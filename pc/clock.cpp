#include "clock.h"

namespace pc {

// k x numerator / denominator seconds, rounded up to the next nanosecond. 128-bit
// intermediates keep this exact for any run length the clock can hold.
Nanoseconds event_time(std::int64_t k, std::int64_t numerator, std::int64_t denominator) {
    const __int128 scaled = static_cast<__int128>(k) * numerator * NS_PER_SECOND;
    const __int128 q = scaled / denominator;
    return static_cast<Nanoseconds>(q * denominator == scaled ? q : q + 1);
}

// Events k >= 1 with event_time(k) <= t: the largest k with k x numerator / denominator <= t.
std::int64_t events_by(Nanoseconds t, std::int64_t numerator, std::int64_t denominator) {
    if (t <= 0) {
        return 0;
    }
    const __int128 scaled = static_cast<__int128>(t) * denominator;
    return static_cast<std::int64_t>(scaled / (static_cast<__int128>(numerator) * NS_PER_SECOND));
}

} // namespace pc
